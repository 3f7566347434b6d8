#include "game/kaisyuHukidasi.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "core/SoundMaster.h"
#include "game/HeyaScene.h"
#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"

namespace {
constexpr int kSpots = 5;
}  // namespace

kaisyuHukidasi::kaisyuHukidasi() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "kaisyuHukidasi");
  _syutugen = child<pf::MovieClip>("_syutugen");
  _yurayura = child<pf::MovieClip>("_syutugen._yurayura");
  // The vanish clip reports its end to the bubble it plays in.
  setOperation("_syuryo", [this] { _syuryo(); });
}

int kaisyuHukidasi::spotOf(int no) {
  switch (no) {
    case 6: return 1;
    case 8: return 2;
    case 1: case 2: return 3;
    case 3: case 4: return 4;
    default: return 5;  // 5 and 7
  }
}

kaisyuHukidasi::Box kaisyuHukidasi::boxOf(int spot) {
  switch (spot) {
    case 1: return {300, 350, 250, 290};
    case 2: return {78, 206, 321, 413};
    case 3: return {75, 199, 518, 635};
    case 4: return {402, 503, 293, 365};
    default: return {388, 570, 507, 623};
  }
}

int kaisyuHukidasi::chooseMonologue(const SpotCounts& counts) {
  int least = 1;
  for (int s = 2; s <= kSpots; ++s) {
    if (counts[s] < counts[least]) least = s;
  }
  int ties = 0;
  for (int s = 1; s <= kSpots; ++s) ties += counts[s] == counts[least];
  if (ties == 1) {
    switch (least) {
      case 1: return 6;
      case 2: return 8;
      case 3: return MyUtil::xGetRandom(1, 2);
      case 4: return MyUtil::xGetRandom(3, 4);
      default: return MyUtil::xGetRandom(1, 100) % 2 == 0 ? 5 : 7;
    }
  }
  // Every monologue of a tied spot is as likely as any other, so a spot of two monologues is
  // drawn twice as often as a spot of one.
  int no = 0;
  do {
    no = MyUtil::xGetRandom(1, 8);
  } while (counts[spotOf(no)] != counts[least]);
  return no;
}

void kaisyuHukidasi::_init(HeyaScene& room, int no, double x, double y) {
  owner = &room;
  const pf::Value& data = main->so->data;
  type = data["humanType"].toInt();
  stage = data["ikemenShinkodo"].toInt();
  if (no == 0) {
    konkaiNo = chooseMonologue(room.hukidasiZentaisu);
    const Box box = boxOf(spotOf(konkaiNo));
    x = MyUtil::xGetRandom(box.x0, box.x1);
    y = MyUtil::xGetRandom(box.y0, box.y1);
  } else {
    konkaiNo = no;
  }
  spot = spotOf(konkaiNo);
  setPosition(x, y);
  // A monologue the art lacks leaves the holder empty; the bubble works all the same.
  if (auto picture = main->bitmapDataMaster->getHitorigoto(type, stage, konkaiNo)) {
    pf::showCentredIn(*_yurayura, std::move(picture));
  } else {
    _yurayura->removeChildren();
  }
  room.hukidasiZentaisu[spot] += 1;
}

void kaisyuHukidasi::vanish() {
  stat = 1;
  _syutugen->setVisible(false);
  kieru = pf::ArtLibrary::shared().createClip("hitorigotoKieru");
  if (kieru) addChild(kieru);
}

void kaisyuHukidasi::_start() {
  vanish();
  pf::Value& data = main->so->data;
  if (data["hitorigoto"][type][stage][konkaiNo].toInt() == 0) {
    data["hitorigoto"][type][stage][konkaiNo] = 1;
    data["newHitorigoto"][type][stage][0] = data["newHitorigoto"][type][stage][0].toInt() + 1;
    data["newHitorigoto"][type][stage][konkaiNo] = 1;
    main->so->flush();
  }
  main->soundMaster->playSE("poko");
}

void kaisyuHukidasi::kyouseiReset() {
  vanish();
  kyouseiFlg = true;
}

void kaisyuHukidasi::_syuryo() {
  // Once per vanish: the clip is dropped here.
  if (stat == 0 || !kieru) return;
  removeChild(kieru.get());
  kieru = nullptr;
  owner->hukidasiZentaisu[spot] -= 1;
  setVisible(false);
  if (!kyouseiFlg) owner->createHeart(MyUtil::localToStage(*this));
}
