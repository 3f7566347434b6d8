#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

class Main;

namespace pf {
class ArtLibrary;
}

// The art library's pictures by family and index, one shared picture per slot: made from its
// symbol at the first request and handed to every later one for the rest of the run. A
// symbol the library lacks gives nothing and leaves the slot empty, so the next request looks
// again; an index outside its family's slots gives nothing. Callers only show the pictures.
class BitmapDataMaster {
 public:
  // An index argument: a whole number, or a text converted to one ("07" is 7, a text that is
  // no number is 0), as the story players pass cells of a script.
  struct Index {
    Index(int v) : value(v) {}
    Index(std::string_view text);
    Index(const std::string& text) : Index(std::string_view(text)) {}
    Index(const char* text) : Index(std::string_view(text)) {}
    int value;
  };
  using Picture = pf::BitmapDataPtr;

  // Pictures come from `library` (the game's own by default).
  explicit BitmapDataMaster(Main& main, pf::ArtLibrary* library = nullptr);
  ~BitmapDataMaster();
  BitmapDataMaster(const BitmapDataMaster&) = delete;
  BitmapDataMaster& operator=(const BitmapDataMaster&) = delete;

  Picture getCar(Index type, Index stage);                 // "car_" type "_" stage
  Picture getEndIkemen(Index type, Index look);            // "endChar_" type "_" look
  Picture getHalfHeart(Index n);                           // "halfHeart_" n
  Picture getHalfHeartMini(Index n);                       // "halfHeartMini_" n; 0 gives nothing
  Picture getHakarinoHeart(Index type, Index stage);       // "hakariHeart_" type "_" stage
  Picture getHakarinoNameZenhan(Index type, Index stage);  // "hakariNameZ_" type "_" stage
  Picture getHakarinoNameKohan(Index type, Index look);    // "hakariNameK_" type "_" look
  Picture getHitorigoto(Index type, Index stage, Index n); // "hitorigoto_" type "_" stage "_" n
  Picture getPreIcon(Index n);                             // "preIcon" n
  Picture getNumber(Index d);                              // "number_" d
  Picture getNumberBig(Index d);                           // "numberBig_" d
  Picture getBar_M(Index n);                               // "sen_" n "_m"
  Picture getBar_H(Index n);                               // "sen_" n "_h"
  Picture getMegane(Index n);                              // "megane_" n
  Picture getBar_K(Index n);                               // "sen_" n "_k"
  Picture getBar_I(Index type, Index n);                   // "sen_" type "_" n "_i"
  Picture getCap(Index n);                                 // "cap_" n
  Picture getSeikakuHeart(Index n);                        // "seikakuHeart_" n
  Picture getSelectCarBase(Index type);                    // "selectCharBase" type
  Picture getSelectCar(Index type);                        // "selectChar" type
  Picture getSelectObi(Index type);                        // "selectCharObi" type
  Picture getTousin(Index n);                              // "tousin_" n
  Picture getHitorigotoBtn(Index n);                       // "hitorigotoBtn_" n
  Picture getHaikei(Index n);                              // "haikei_" n
  Picture getEpisodeIcon(Index n);                         // "epIcon" n
  Picture getEpisodeBadIcon(Index n);                      // "epBadIcon" n
  Picture getEpisodeHappyIcon(Index n);                    // "epHappyIcon" n
  Picture getHeart();                                      // "tapHeartImg"
  Picture getHukidasi();                                   // "tapHukidasiImg"
  Picture getIroBar(Index n);                              // "iroBar" n
  Picture getMeterEffectHaikei(Index n);                   // "meterEffectHaikei_" n
  Picture getLamp(Index n);                                // "lamp_" n
  Picture getkigenNo(Index n);                             // "kigensuzi" n
  Picture getHikariHeart(Index type, Index stage);         // "hikariHeart_" type "_" stage
  // n below 4: "heyahaikei_1", one picture for every type; else "heyaHaikei_" type "_" n.
  Picture getHeyaHaikei(Index type, Index n);
  Picture getCool(Index type, Index n);                    // "KU-RU" type "_" n
  Picture getKamoku(Index n);                              // "kamoku_" n
  Picture getStoIkemen(Index type, Index look, Index face);  // "storyIkemen_" type "_" look "_" face
  Picture getStoIkemenBody(Index type, Index n);           // "storyIkemenBody_" type "_" n
  Picture getStoIkemenKami();                              // "storyIkemenKami"
  Picture getRewardChar(Index type, Index stage);          // "rewardChar_" type "_" stage
  // "kaiwaHeart" type "_" n; a heart the library lacks is the picture of "kaiwaHeart3_2",
  // kept in the slot.
  Picture getKaiwaZokusei(Index type, Index n);
  Picture getStoryhukidasi(Index n);                       // "stoHukidasi" n
  Picture getKigenKao(Index n);                            // "kigen" n

  Main& main;

 private:
  // Picture slots over one to three indexes, each below its size; rows made on first use.
  class Slots {
   public:
    explicit Slots(std::vector<int> sizes) : sizes_(std::move(sizes)) {}
    // The slot of the indexes (rows made on the way), or null when one is out of range.
    Picture* at(std::initializer_list<int> indexes);

   private:
    struct Node {
      std::vector<Picture> pictures;            // the last index
      std::vector<std::unique_ptr<Node>> rows;  // the indexes before it
    };
    std::vector<int> sizes_;
    Node root_;
  };
  template <class Name>
  Picture request(Slots& slots, std::initializer_list<int> indexes, Name name);
  Picture fetch(const std::string& symbol) const;

  pf::ArtLibrary* library_;
  Slots car_{{10, 16}}, endIkemen_{{5, 8}}, halfHeart_{{15}}, halfHeartMini_{{15}}, hakariHeart_{{5, 15}},
      hakariNameZ_{{5, 15}}, hakariNameK_{{5, 8}}, hitorigoto_{{5, 20, 10}}, preIcon_{{20}}, number_{{10}},
      numberBig_{{10}}, barM_{{6}}, barH_{{5}}, megane_{{5}}, barK_{{6}}, barI_{{5, 15}}, cap_{{7}},
      seikakuHeart_{{5}}, selectCarBase_{{5}}, selectCar_{{5}}, selectObi_{{5}}, tousin_{{30}}, hitorigotoBtn_{{10}},
      haikei_{{35}}, episodeIcon_{{10}}, episodeBadIcon_{{10}}, episodeHappyIcon_{{5}}, heart_{{1}}, hukidasi_{{1}},
      iroBar_{{5}}, meterEffectHaikei_{{2}}, lamp_{{2}}, kigenNo_{{6}}, hikariHeart_{{5, 15}}, heyaHaikei_{{5, 16}},
      heyaHaikeiShared_{{1}}, cool_{{5, 15}}, kamoku_{{20}}, stoIkemen_{{5, 20, 20}}, stoIkemenBody_{{5, 20}},
      stoIkemenKami_{{1}}, rewardChar_{{5, 20}}, kaiwaZokusei_{{5, 20}}, storyhukidasi_{{5}}, kigenKao_{{6}};
};
