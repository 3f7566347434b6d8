#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "SpineFixture.h"
#include "core/BitmapDataMaster.h"
#include "platform/ArtLibrary.h"

namespace {

using Picture = BitmapDataMaster::Picture;

// One row of the getter table: `call` labels a failure, `get` makes the request on the cache it is
// handed, and `symbol` serves twice, as the name written to the manifest and as the picture
// expected back.
struct Named {
  const char* call;
  std::function<Picture(BitmapDataMaster&)> get;
  const char* symbol;
};

// Every getter, at the top of its ranges, with the symbol it names.
const std::vector<Named>& everyGetter() {
  using B = BitmapDataMaster;
  // The symbols are spelled out, not built from the arguments, because their patterns differ:
  // "number_9" has an underscore, "preIcon19" has none, and "sen_4_14_i" ends in a letter. The
  // library holds exactly these names, so a getter that builds another spelling finds nothing.
  static const std::vector<Named> rows = {
      {"getCar(2, 13)", [](B& b) { return b.getCar(2, 13); }, "car_2_13"},
      {"getEndIkemen(4, 7)", [](B& b) { return b.getEndIkemen(4, 7); }, "endChar_4_7"},
      {"getHalfHeart(14)", [](B& b) { return b.getHalfHeart(14); }, "halfHeart_14"},
      {"getHalfHeartMini(3)", [](B& b) { return b.getHalfHeartMini(3); }, "halfHeartMini_3"},
      {"getHakarinoHeart(4, 14)", [](B& b) { return b.getHakarinoHeart(4, 14); }, "hakariHeart_4_14"},
      {"getHakarinoNameZenhan(3, 2)", [](B& b) { return b.getHakarinoNameZenhan(3, 2); }, "hakariNameZ_3_2"},
      {"getHakarinoNameKohan(4, 7)", [](B& b) { return b.getHakarinoNameKohan(4, 7); }, "hakariNameK_4_7"},
      {"getHitorigoto(4, 19, 9)", [](B& b) { return b.getHitorigoto(4, 19, 9); }, "hitorigoto_4_19_9"},
      {"getPreIcon(19)", [](B& b) { return b.getPreIcon(19); }, "preIcon19"},
      {"getNumber(9)", [](B& b) { return b.getNumber(9); }, "number_9"},
      {"getNumberBig(0)", [](B& b) { return b.getNumberBig(0); }, "numberBig_0"},
      {"getBar_M(5)", [](B& b) { return b.getBar_M(5); }, "sen_5_m"},
      {"getBar_H(4)", [](B& b) { return b.getBar_H(4); }, "sen_4_h"},
      {"getMegane(4)", [](B& b) { return b.getMegane(4); }, "megane_4"},
      {"getBar_K(5)", [](B& b) { return b.getBar_K(5); }, "sen_5_k"},
      {"getBar_I(4, 14)", [](B& b) { return b.getBar_I(4, 14); }, "sen_4_14_i"},
      {"getCap(6)", [](B& b) { return b.getCap(6); }, "cap_6"},
      {"getSeikakuHeart(4)", [](B& b) { return b.getSeikakuHeart(4); }, "seikakuHeart_4"},
      {"getSelectCarBase(4)", [](B& b) { return b.getSelectCarBase(4); }, "selectCharBase4"},
      {"getSelectCar(1)", [](B& b) { return b.getSelectCar(1); }, "selectChar1"},
      {"getSelectObi(2)", [](B& b) { return b.getSelectObi(2); }, "selectCharObi2"},
      {"getTousin(29)", [](B& b) { return b.getTousin(29); }, "tousin_29"},
      {"getHitorigotoBtn(9)", [](B& b) { return b.getHitorigotoBtn(9); }, "hitorigotoBtn_9"},
      {"getHaikei(34)", [](B& b) { return b.getHaikei(34); }, "haikei_34"},
      {"getEpisodeIcon(9)", [](B& b) { return b.getEpisodeIcon(9); }, "epIcon9"},
      {"getEpisodeBadIcon(9)", [](B& b) { return b.getEpisodeBadIcon(9); }, "epBadIcon9"},
      {"getEpisodeHappyIcon(4)", [](B& b) { return b.getEpisodeHappyIcon(4); }, "epHappyIcon4"},
      {"getHeart()", [](B& b) { return b.getHeart(); }, "tapHeartImg"},
      {"getHukidasi()", [](B& b) { return b.getHukidasi(); }, "tapHukidasiImg"},
      {"getIroBar(4)", [](B& b) { return b.getIroBar(4); }, "iroBar4"},
      {"getMeterEffectHaikei(1)", [](B& b) { return b.getMeterEffectHaikei(1); }, "meterEffectHaikei_1"},
      {"getLamp(1)", [](B& b) { return b.getLamp(1); }, "lamp_1"},
      {"getkigenNo(5)", [](B& b) { return b.getkigenNo(5); }, "kigensuzi5"},
      {"getHikariHeart(2, 14)", [](B& b) { return b.getHikariHeart(2, 14); }, "hikariHeart_2_14"},
      {"getHeyaHaikei(4, 15)", [](B& b) { return b.getHeyaHaikei(4, 15); }, "heyaHaikei_4_15"},
      {"getCool(3, 14)", [](B& b) { return b.getCool(3, 14); }, "KU-RU3_14"},
      {"getKamoku(19)", [](B& b) { return b.getKamoku(19); }, "kamoku_19"},
      {"getStoIkemen(4, 19, 19)", [](B& b) { return b.getStoIkemen(4, 19, 19); }, "storyIkemen_4_19_19"},
      {"getStoIkemenBody(1, 19)", [](B& b) { return b.getStoIkemenBody(1, 19); }, "storyIkemenBody_1_19"},
      {"getStoIkemenKami()", [](B& b) { return b.getStoIkemenKami(); }, "storyIkemenKami"},
      {"getRewardChar(2, 19)", [](B& b) { return b.getRewardChar(2, 19); }, "rewardChar_2_19"},
      {"getKaiwaZokusei(4, 19)", [](B& b) { return b.getKaiwaZokusei(4, 19); }, "kaiwaHeart4_19"},
      {"getStoryhukidasi(4)", [](B& b) { return b.getStoryhukidasi(4); }, "stoHukidasi4"},
      {"getKigenKao(5)", [](B& b) { return b.getKigenKao(5); }, "kigen5"},
  };
  return rows;
}

}  // namespace

// A cache over an art library of small pictures written by the test.
class Pictures : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    start();
  }
  // Adds a manifest of one 4 x 4 picture per name to the library.
  void add(const std::vector<std::string>& names) {
    // Each call writes to a directory of its own (0, 1, ...), so a later call adds to the library
    // without overwriting an earlier manifest. For "cap_7" the file reads {"bitmaps": [{"name":
    // "cap_7", "size": [4, 4]}]}.
    const auto at = art.path() / std::to_string(manifests++);
    std::filesystem::create_directories(at / "symbols");
    std::ofstream out(at / "symbols" / "p.json");
    out << R"({"bitmaps": [)";
    for (std::size_t i = 0; i < names.size(); ++i) out << (i ? "," : "") << R"({"name": ")" << names[i] << R"(", "size": [4, 4]})";
    out << "]}";
    // Closed before the load so that the whole manifest is on disk; buffered text would leave the
    // JSON cut short.
    out.close();
    // A failed assertion here leaves only `add`; the calling test is marked failed but runs on.
    ASSERT_TRUE(lib.load(at.string()));
  }
  // Built at the first request and then kept, so the slots last through one test. It points at
  // `lib` itself, so art added later can still be found.
  BitmapDataMaster& cache() {
    if (!cache_) cache_ = std::make_unique<BitmapDataMaster>(*main, &lib);
    return *cache_;
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // cache goes before the library it points to, and the directory goes last.
  TempDir art;
  int manifests = 0;
  pf::ArtLibrary lib;
  std::unique_ptr<BitmapDataMaster> cache_;
};

TEST_F(Pictures, EveryGetterNamesItsSymbolAndKeepsThePicture) {
  std::vector<std::string> names;
  for (const auto& g : everyGetter()) names.push_back(g.symbol);
  add(names);
  // Guards against a row lost from the table; a new getter needs its row and a higher count here.
  ASSERT_EQ(everyGetter().size(), 44u);
  for (const auto& g : everyGetter()) {
    SCOPED_TRACE(g.call);
    const Picture first = g.get(cache());
    ASSERT_NE(first, nullptr);
    // This compares objects, not pixels: the cache must hand out the very picture the library
    // holds under that name.
    EXPECT_EQ(first, lib.bitmap(g.symbol));
    EXPECT_EQ(g.get(cache()), first);  // the same object at every request
  }
}

// For the indexes just past the upper limits the picture does exist in the library, so a null
// result comes from the range check and not from missing art. The table above gives the other side
// of several limits: `getHaikei(34)` finds its picture and 35 is refused, likewise 6 and 7 for
// `getCap`, 29 and 30 for `getTousin`.
TEST_F(Pictures, IndexesOutsideTheirSlotsGiveNothing) {
  add({"haikei_35", "cap_7", "car_1_16", "car_10_1", "hitorigoto_1_1_10", "heyaHaikei_5_4", "halfHeartMini_0",
       "kaiwaHeart3_2", "kaiwaHeart5_0", "storyIkemen_1_20_1", "tousin_30"});
  struct {
    const char* call;
    std::function<Picture()> get;
  } cases[] = {
      {"getHaikei(35)", [&] { return cache().getHaikei(35); }},
      {"getCap(7)", [&] { return cache().getCap(7); }},
      {"getCar(1, 16)", [&] { return cache().getCar(1, 16); }},
      {"getCar(10, 1)", [&] { return cache().getCar(10, 1); }},
      {"getCar(-1, 1)", [&] { return cache().getCar(-1, 1); }},
      {"getHitorigoto(1, 1, 10)", [&] { return cache().getHitorigoto(1, 1, 10); }},
      {"getHitorigoto(1, -1, 1)", [&] { return cache().getHitorigoto(1, -1, 1); }},
      {"getStoIkemen(1, 20, 1)", [&] { return cache().getStoIkemen(1, 20, 1); }},
      {"getTousin(30)", [&] { return cache().getTousin(30); }},
      {"getHeyaHaikei(5, 4)", [&] { return cache().getHeyaHaikei(5, 4); }},
      {"getHeyaHaikei(1, -1)", [&] { return cache().getHeyaHaikei(1, -1); }},
      {"getKaiwaZokusei(5, 0): no slot, so no stand-in either", [&] { return cache().getKaiwaZokusei(5, 0); }},
      {"getHalfHeartMini(0)", [&] { return cache().getHalfHeartMini(0); }},
      {"getNumber(-3)", [&] { return cache().getNumber(-3); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.get(), nullptr) << c.call;
}

TEST_F(Pictures, AMissStoresNothingAndTheNextRequestLooksAgain) {
  add({"car_1_1"});
  EXPECT_EQ(cache().getCar(2, 5), nullptr);
  EXPECT_EQ(cache().getCar(2, 5), nullptr);
  // The art arrives after two misses. Had a miss been stored as an empty slot, the requests below
  // would still give null.
  add({"car_2_5"});
  ASSERT_NE(cache().getCar(2, 5), nullptr);
  EXPECT_EQ(cache().getCar(2, 5), lib.bitmap("car_2_5"));
}

// Unlike the plain miss above, a fallback does fill the slot. The request for (1, 9) has to come
// before its own art is added: asked afterwards, it would find "kaiwaHeart1_9" and show nothing
// about the slot.
TEST_F(Pictures, AMissingChoiceHeartIsTheTypeThreeHeartOfIndexTwoForGood) {
  add({"kaiwaHeart3_2", "kaiwaHeart1_2"});
  const Picture standIn = lib.bitmap("kaiwaHeart3_2");
  EXPECT_EQ(cache().getKaiwaZokusei(1, 2), lib.bitmap("kaiwaHeart1_2"));
  EXPECT_EQ(cache().getKaiwaZokusei(1, 9), standIn);
  add({"kaiwaHeart1_9"});
  EXPECT_EQ(cache().getKaiwaZokusei(1, 9), standIn);  // kept in the slot: no new lookup
}

TEST_F(Pictures, RoomsBelowFourShareOnePictureWhateverTheType) {
  add({"heyahaikei_1", "heyaHaikei_2_5"});
  const Picture shared = lib.bitmap("heyahaikei_1");
  // Without this check a missing shared picture would let the loop pass by comparing null with
  // null.
  ASSERT_NE(shared, nullptr);
  // The pairs include types 0 and 9, so for these low rooms the type is not range-checked, while
  // `getHeyaHaikei(5, 4)` is refused above. The symbols differ in case too: the shared one is
  // "heyahaikei_1", the typed ones start with "heyaHaikei_".
  for (auto [type, n] : {std::pair{1, 1}, {4, 1}, {0, 3}, {2, 0}, {9, 2}}) {
    EXPECT_EQ(cache().getHeyaHaikei(type, n), shared) << type << ", " << n;
  }
  EXPECT_EQ(cache().getHeyaHaikei(2, 5), lib.bitmap("heyaHaikei_2_5"));
}

TEST_F(Pictures, TextArgumentsAreReadAsWholeNumbers) {
  // "haikei_0" is included so that "abc", read as 0, yields a picture; a null result could not be
  // told from a refused index. A leading zero disappears in the conversion: "07" asks for
  // "haikei_7", not "haikei_07".
  add({"haikei_7", "haikei_0", "storyIkemen_3_1_1"});
  EXPECT_EQ(cache().getHaikei("07"), lib.bitmap("haikei_7"));
  EXPECT_EQ(cache().getHaikei(std::string("7")), lib.bitmap("haikei_7"));
  EXPECT_EQ(cache().getHaikei("abc"), lib.bitmap("haikei_0"));  // no number: 0
  EXPECT_EQ(cache().getStoIkemen("3", 1, "01"), lib.bitmap("storyIkemen_3_1_1"));
}

// The game's own art: every picture play asks for is there, and nothing else of these families.
TEST_F(Pictures, TheGamesArtHoldsEveryPictureAskedForInPlay) {
  // A library and cache separate from the fixture's, so none of the small test pictures can stand
  // in for real art.
  pf::ArtLibrary game;
  ASSERT_TRUE(game.load(pf::ArtLibrary::defaultDirectory()));
  BitmapDataMaster b(*main, &game);
  std::set<Picture> seen;
  int missing = 0;
  // Records a gap without stopping, so one run lists all the missing pictures by family. Nulls
  // enter `seen` as well, but together they count as a single entry.
  auto want = [&](const Picture& p, const std::string& what) {
    if (!p) {
      ADD_FAILURE() << what << " is missing";
      ++missing;
    }
    seen.insert(p);
  };
  const int successors[] = {2, 3, 4, 7, 10, 13};
  // Each pass adds 300 new pictures: 150 by stage (15 × 10), 7 result portraits, 4 second-half
  // plates, 24 for the successors (6 × 4), 10 edges, 3 selection parts, 95 faces (5 × 19) and 7
  // bodies. The room is the same picture in all four passes.
  for (int t = 1; t <= 4; ++t) {
    const std::string T = std::to_string(t);
    for (int s = 1; s <= 15; ++s) {
      want(b.getCar(t, s), "car " + T);
      want(b.getRewardChar(t, s), "reward " + T);
      for (int n = 1; n <= 8; ++n) want(b.getHitorigoto(t, s, n), "monologue " + T);
    }
    for (int look = 1; look <= 7; ++look) want(b.getEndIkemen(t, look), "result portrait " + T);
    for (int look = 4; look <= 7; ++look) want(b.getHakarinoNameKohan(t, look), "second-half plate " + T);
    for (int s : successors) {
      want(b.getHakarinoHeart(t, s), "balance heart " + T);
      want(b.getHakarinoNameZenhan(t, s), "first-half plate " + T);
      want(b.getHikariHeart(t, s), "light heart " + T);
      want(b.getKaiwaZokusei(t, s), "choice heart " + T);
      EXPECT_EQ(b.getKaiwaZokusei(t, s), game.bitmap("kaiwaHeart" + T + "_" + std::to_string(s)));  // its own
    }
    for (int n : {2, 3, 4, 5, 7, 8, 10, 11, 13, 14}) want(b.getBar_I(t, n), "edge " + T);
    want(b.getSelectCarBase(t), "selection base");
    want(b.getSelectCar(t), "selection figure");
    want(b.getSelectObi(t), "selection band");
    for (int look : {1, 4, 7, 10, 13}) {
      for (int face = 1; face <= 19; ++face) want(b.getStoIkemen(t, look, face), "face " + T);
    }
    for (int n : {1, 2, 3, 4, 7, 10, 13}) want(b.getStoIkemenBody(t, n), "body " + T);
    want(b.getHeyaHaikei(t, 1), "room");
  }
  want(b.getCar(0, 0), "square locked thumbnail");
  want(b.getCar(0, 1), "circular locked thumbnail");
  for (int n = 0; n <= 2; ++n) want(b.getKaiwaZokusei(0, n), "neutral, locked and chosen hearts");
  for (int n = 1; n <= 19; ++n) want(b.getPreIcon(n), "present");
  for (int d = 0; d <= 9; ++d) {
    want(b.getNumber(d), "digit");
    want(b.getNumberBig(d), "large digit");
  }
  for (int n = 1; n <= 5; ++n) {
    want(b.getBar_M(n), "plain edge");
    want(b.getBar_K(n), "route edge");
    want(b.getEpisodeIcon(n), "episode icon");
    want(b.getkigenNo(n), "mood number");
  }
  want(b.getBar_H(1), "happy line");
  for (int n : {1, 2}) want(b.getMegane(n), "glasses");
  for (int n : {0, 1, 3, 4, 5, 6}) want(b.getCap(n), "node frame");
  for (int n = 0; n <= 2; ++n) want(b.getSeikakuHeart(n), "tree heart");
  for (int n = 0; n <= 28; ++n) want(b.getTousin(n), "full body");
  for (int n = 1; n <= 34; ++n) want(b.getHaikei(n), "background");
  for (int n = 1; n <= 6; ++n) want(b.getEpisodeBadIcon(n), "bad-ending icon");
  for (int n = 1; n <= 2; ++n) want(b.getEpisodeHappyIcon(n), "happy-ending icon");
  for (int n = 1; n <= 3; ++n) want(b.getIroBar(n), "gauge bar");
  for (int n = 0; n <= 5; ++n) want(b.getKigenKao(n), "mood face");
  want(b.getHeart(), "flying heart");
  want(b.getStoIkemenKami(), "wig");
  EXPECT_EQ(missing, 0);
  // The sum is 4 × 300 by type, 1 shared room and 158 from the requests after the loop. A getter
  // that returns a picture already seen lowers it, so art added to or taken from the requests
  // above must change this number too.
  EXPECT_EQ(seen.size(), 1359u);  // one picture each, the shared room counted once

  // Absent on purpose: an empty pan of the balance meter, the ending without a body.
  EXPECT_EQ(b.getHakarinoHeart(0, 0), nullptr);
  EXPECT_EQ(b.getStoIkemenBody(0, 0), nullptr);
}
