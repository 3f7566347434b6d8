/*
 * Reveals the man's new stage through a state counter stepped once per frame, then passes its
 * episode to the inherited ending code. _start fills the pieces from the save and hides them.
 * play_loop carries stat from 0 to 5, except for the step from 2 to 3, which the band tween's
 * completion makes. _renai responds only at 5 and ends at 6, so the episode starts once.
 */
#include "progress/TudukeruScene.h"

#include "core/AdApi.h"
#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/IkemenBase.h"
#include "game/kareNameTag.h"
#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"
#include "platform/TextField.h"

namespace {

// Full-body pictures per man type: looks 1 to 7.
constexpr int kLooksPerType = 7;

// Raises the opacity by one step; true once it is full (and then exactly 1).
bool fadeInStep(pf::DisplayObject& o) {
  o.setAlpha(o.alpha() + TudukeruScene::kFadeStep);
  if (o.alpha() < 1) return false;
  o.setAlpha(1);
  return true;
}

}  // namespace

TudukeruScene::TudukeruScene() {
  pf::ArtLibrary::shared().build(*this, "TudukeruScene");
  setumeiobi = child<pf::MovieClip>("setumeiobi");
  setumeiwaku = child<pf::MovieClip>("setumeiwaku");
  _ikeSetumei = child<pf::TextField>("setumeiwaku._ikeSetumei");
  ikemenTousin = child<pf::MovieClip>("ikemenTousin");
  renai_btn = child<pf::MovieClip>("renai_btn");
  _ikemen = pf::placeInHolder(*this, "_ikemen", std::make_shared<IkemenBase>());
  nameTag = pf::placeInHolder(*this, "nameTag", std::make_shared<kareNameTag>());
}

TudukeruScene::~TudukeruScene() = default;

std::vector<pf::DisplayObject*> TudukeruScene::revealed() const {
  return {ikemenTousin.get(), nameTag.get(), _ikemen.get(), setumeiwaku.get()};
}

void TudukeruScene::_start() {
  startLoop();
  hosei = MainShori::hosei(*main);
  nameTag->_open();
  _ikemen->removeChildren();
  _ikemen->_init(nullptr);

  const pf::Value& data = main->so->data;
  const int type = data["humanType"].toInt();
  const int stage = data["ikemenShinkodo"].toInt();
  // The profile flows freely in its frame.
  const std::string prof = main->_tables->getProf(type, stage);
  _ikeSetumei->setText(MyUtil::xReplace(MyUtil::xReplace(prof, "\r", ""), "\n", ""));
  main->myClickManager->addEventListener(renai_btn, [this](pf::MouseEvent&) { _renai(); });

  const int look = Tables::action_kotei_straight(Tables::action_kotei(stage));
  // Pictures are numbered in runs of seven per man: type 2 with look 3 gives 1 * 7 + 3 = 10.
  pf::showCentredIn(*ikemenTousin, main->bitmapDataMaster->getTousin((type - 1) * kLooksPerType + look));

  if (main->ad_fotter) main->ad_fotter->_start();
  main->soundMaster->playBGM("heya_bgm");

  // The band is made transparent but stays visible, because its fade-in changes opacity alone; the
  // other pieces are hidden until their turn.
  setumeiobi->setAlpha(0);
  for (pf::DisplayObject* o : revealed()) o->setVisible(false);
  renai_btn->setVisible(false);
}

void TudukeruScene::play_loop() {
  stepEndingMovie();
  // Counts one second of frames: at 30 frames per second the 30th call moves on, and the band's
  // first fade step runs in that same call.
  if (stat == 0 && ++delayCnt >= main->fps) {
    delayCnt = 0;
    stat = 1;
  }
  if (stat == 1 && fadeInStep(*setumeiobi)) {
    // Set before the tween starts, so the next frame does not start another; nothing in this
    // method acts on state 2.
    stat = 2;
    slideBand();
  }
  if (stat == 3) {
    for (pf::DisplayObject* o : revealed()) o->setAlpha(o->alpha() + kFadeStep);
    // One piece can stand for all four, as they start at 0 together and take equal steps.
    if (ikemenTousin->alpha() >= 1) {
      for (pf::DisplayObject* o : revealed()) o->setAlpha(1);
      // Made transparent before it is shown, so it does not flash up at full opacity.
      renai_btn->setAlpha(0);
      renai_btn->setVisible(true);
      stat = 4;
    }
  }
  if (stat == 4 && fadeInStep(*renai_btn)) stat = 5;
}

void TudukeruScene::slideBand() {
  // The end position rises with the display's extra height: a hosei of 40 gives 90 - 40 = 50.
  bandTw_ = pf::Tween::fromTo(setumeiobi, {.y = kBandStartY}, {.y = kBandEndY - hosei}, kBandSeconds,
                              pf::Ease::QuintOut);
  bandDone_ = bandTw_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) {
    stat = 3;
    for (pf::DisplayObject* o : revealed()) {
      o->setAlpha(0);
      o->setVisible(true);
    }
  });
  bandTw_->play();
}

void TudukeruScene::_renai() {
  if (stat != 5) return;
  main->soundMaster->playSE("zibunclick");
  pf::Value& data = main->so->data;
  data["tudukerukaFlg"] = 0;
  data["tudukeruSitayo"] = 1;
  // Both marks are stored before the episode begins, so they survive if the game is closed during
  // it.
  main->so->flush();
  _end_set(data["humanType"].toInt(), data["ikemenShinkodo"].toInt(), false, false);
  _end_kaisi();
  stat = 6;
}

void TudukeruScene::_end_set(int _type, int _no, bool _bad, bool _happy, bool _replay) {
  new_movie = main->so->data["is_new"].toBool();
  markEnding(_type, _no, _bad, _happy, _replay);
  storePending(false);
}
