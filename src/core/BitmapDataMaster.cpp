/*
 * Turns a picture family and its indexes into a library symbol and keeps the picture found under
 * it. The getters go through request, which asks Slots for the slot, returns what the slot holds,
 * and otherwise builds the name and fetches it. getKaiwaZokusei runs the same steps itself because
 * it has a second symbol to try. Indexes are checked before a name is built, so the slot sizes in
 * the header decide which symbols can be asked for.
 */
#include "core/BitmapDataMaster.h"

#include "platform/ArtLibrary.h"
#include "platform/Value.h"

namespace {

std::string num(int v) { return std::to_string(v); }

}  // namespace

// The text is converted once, at the call, so "07" and 7 reach the same slot and build the same
// name, without the leading zero.
BitmapDataMaster::Index::Index(std::string_view text) : value(pf::Value(text).toInt()) {}

// The library is held by plain pointer and not owned, so one passed in has to outlive this object.
BitmapDataMaster::BitmapDataMaster(Main& m, pf::ArtLibrary* library)
    : main(m), library_(library ? library : &pf::ArtLibrary::shared()) {}

BitmapDataMaster::~BitmapDataMaster() = default;

// Follows one row per index except the last, then picks the picture in the node reached. With
// sizes 5, 20, 20 and indexes 1, 3, 7 it takes row 1 of the root, row 3 of that node, then picture
// 7.
BitmapDataMaster::Picture* BitmapDataMaster::Slots::at(std::initializer_list<int> indexes) {
  if (indexes.size() != sizes_.size()) return nullptr;
  // The whole set is checked before the walk, so an index out of range creates no rows.
  for (std::size_t d = 0; d < sizes_.size(); ++d) {
    const int i = indexes.begin()[d];
    if (i < 0 || i >= sizes_[d]) return nullptr;
  }
  Node* node = &root_;
  for (std::size_t d = 0; d + 1 < sizes_.size(); ++d) {
    if (node->rows.empty()) node->rows.resize(static_cast<std::size_t>(sizes_[d]));
    auto& row = node->rows[static_cast<std::size_t>(indexes.begin()[d])];
    if (!row) row = std::make_unique<Node>();
    node = row.get();
  }
  // Each vector is sized in full once and never resized, so a slot pointer handed out stays valid
  // while other slots fill.
  if (node->pictures.empty()) node->pictures.resize(static_cast<std::size_t>(sizes_.back()));
  return &node->pictures[static_cast<std::size_t>(indexes.begin()[sizes_.size() - 1])];
}

BitmapDataMaster::Picture BitmapDataMaster::fetch(const std::string& symbol) const { return library_->bitmap(symbol); }

// A null result means either an index out of range or a symbol the library lacks; callers cannot
// tell which.
template <class Name>
BitmapDataMaster::Picture BitmapDataMaster::request(Slots& slots, std::initializer_list<int> indexes, Name name) {
  Picture* slot = slots.at(indexes);
  if (!slot) return nullptr;
  if (*slot) return *slot;
  *slot = fetch(name());  // the name is built only for an empty slot; a miss leaves it empty
  return *slot;
}

// The lambda captures the index by reference, which is sound because request calls it, if at all,
// before the getter returns.
#define ONE(getter, slots, prefix, suffix)                                        \
  BitmapDataMaster::Picture BitmapDataMaster::getter(Index n) {                  \
    return request(slots, {n.value}, [&] { return prefix + num(n.value) + suffix; }); \
  }
// For example, prefix "sen_", middle "_" and suffix "_i" with 2 and 11 give "sen_2_11_i".
#define TWO(getter, slots, prefix, middle, suffix)                                                         \
  BitmapDataMaster::Picture BitmapDataMaster::getter(Index a, Index b) {                                  \
    return request(slots, {a.value, b.value}, [&] { return prefix + num(a.value) + middle + num(b.value) + suffix; }); \
  }

// The macro has to match the slot member: a family declared with one size but defined with TWO
// would give null for every request, since at compares the number of indexes with the number of
// sizes.
TWO(getCar, car_, "car_", "_", "")
TWO(getEndIkemen, endIkemen_, "endChar_", "_", "")
ONE(getHalfHeart, halfHeart_, "halfHeart_", "")
TWO(getHakarinoHeart, hakariHeart_, "hakariHeart_", "_", "")
TWO(getHakarinoNameZenhan, hakariNameZ_, "hakariNameZ_", "_", "")
TWO(getHakarinoNameKohan, hakariNameK_, "hakariNameK_", "_", "")
ONE(getPreIcon, preIcon_, "preIcon", "")
ONE(getNumber, number_, "number_", "")
ONE(getNumberBig, numberBig_, "numberBig_", "")
ONE(getBar_M, barM_, "sen_", "_m")
ONE(getBar_H, barH_, "sen_", "_h")
ONE(getMegane, megane_, "megane_", "")
ONE(getBar_K, barK_, "sen_", "_k")
TWO(getBar_I, barI_, "sen_", "_", "_i")
ONE(getCap, cap_, "cap_", "")
ONE(getSeikakuHeart, seikakuHeart_, "seikakuHeart_", "")
ONE(getSelectCarBase, selectCarBase_, "selectCharBase", "")
ONE(getSelectCar, selectCar_, "selectChar", "")
ONE(getSelectObi, selectObi_, "selectCharObi", "")
ONE(getTousin, tousin_, "tousin_", "")
ONE(getHitorigotoBtn, hitorigotoBtn_, "hitorigotoBtn_", "")
ONE(getHaikei, haikei_, "haikei_", "")
ONE(getEpisodeIcon, episodeIcon_, "epIcon", "")
ONE(getEpisodeBadIcon, episodeBadIcon_, "epBadIcon", "")
ONE(getEpisodeHappyIcon, episodeHappyIcon_, "epHappyIcon", "")
ONE(getIroBar, iroBar_, "iroBar", "")
ONE(getMeterEffectHaikei, meterEffectHaikei_, "meterEffectHaikei_", "")
ONE(getLamp, lamp_, "lamp_", "")
ONE(getkigenNo, kigenNo_, "kigensuzi", "")
TWO(getHikariHeart, hikariHeart_, "hikariHeart_", "_", "")
TWO(getCool, cool_, "KU-RU", "_", "")
ONE(getKamoku, kamoku_, "kamoku_", "")
TWO(getStoIkemenBody, stoIkemenBody_, "storyIkemenBody_", "_", "")
TWO(getRewardChar, rewardChar_, "rewardChar_", "_", "")
ONE(getStoryhukidasi, storyhukidasi_, "stoHukidasi", "")
ONE(getKigenKao, kigenKao_, "kigen", "")

#undef ONE
#undef TWO

BitmapDataMaster::Picture BitmapDataMaster::getHalfHeartMini(Index n) {
  // Slot 0 of this family therefore stays empty.
  if (n.value == 0) return nullptr;  // without a lookup
  return request(halfHeartMini_, {n.value}, [&] { return "halfHeartMini_" + num(n.value); });
}

BitmapDataMaster::Picture BitmapDataMaster::getHitorigoto(Index type, Index stage, Index n) {
  return request(hitorigoto_, {type.value, stage.value, n.value},
                 [&] { return "hitorigoto_" + num(type.value) + "_" + num(stage.value) + "_" + num(n.value); });
}

BitmapDataMaster::Picture BitmapDataMaster::getStoIkemen(Index type, Index look, Index face) {
  return request(stoIkemen_, {type.value, look.value, face.value},
                 [&] { return "storyIkemen_" + num(type.value) + "_" + num(look.value) + "_" + num(face.value); });
}

// A single picture uses a family of one slot, index 0, to share the same caching path.
BitmapDataMaster::Picture BitmapDataMaster::getHeart() {
  return request(heart_, {0}, [] { return std::string("tapHeartImg"); });
}

BitmapDataMaster::Picture BitmapDataMaster::getHukidasi() {
  return request(hukidasi_, {0}, [] { return std::string("tapHukidasiImg"); });
}

BitmapDataMaster::Picture BitmapDataMaster::getStoIkemenKami() {
  return request(stoIkemenKami_, {0}, [] { return std::string("storyIkemenKami"); });
}

BitmapDataMaster::Picture BitmapDataMaster::getHeyaHaikei(Index type, Index n) {
  // The type is not checked on this branch: type 9 with n 2 gives the shared room, while type 9
  // with n 5 is outside the five types and gives null. A negative n falls through and is refused
  // by at.
  if (n.value >= 0 && n.value < 4) {
    // Every type's room below 4 shares one picture.
    return request(heyaHaikeiShared_, {0}, [] { return std::string("heyahaikei_1"); });
  }
  return request(heyaHaikei_, {type.value, n.value},
                 [&] { return "heyaHaikei_" + num(type.value) + "_" + num(n.value); });
}

BitmapDataMaster::Picture BitmapDataMaster::getKaiwaZokusei(Index type, Index n) {
  Picture* slot = kaiwaZokusei_.at({type.value, n.value});
  if (!slot) return nullptr;
  if (*slot) return *slot;
  *slot = fetch("kaiwaHeart" + num(type.value) + "_" + num(n.value));
  // If this symbol is missing too, the slot stays empty and both lookups run again at the next
  // request.
  if (!*slot) *slot = fetch("kaiwaHeart3_2");  // kept in this slot from now on
  return *slot;
}
