/*
 * Runs the settings popup, which is built once, parked off-screen and reused. Each `_open`
 * registers the four taps and moves the popup to the origin. `_back` starts the closing, and the
 * timeline's end calls `_owari`, which parks it again, tells the hub and releases the taps, so
 * that the next opening can register them anew.
 */
#include "game/setteiPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr double kOffScreenX = 3000;
}

setteiPop::setteiPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "setteiPop");
  // Built off-screen: its first opening replays the timeline from frame 1.
  setX(kOffScreenX);
  sound_btn = child<pf::MovieClip>("_dialog.sound_btn");
  review_btn = child<pf::DisplayObject>("_dialog.review_btn");
  name_change = child<pf::DisplayObject>("_dialog.name_change");
  back_btn = child<pf::DisplayObject>("_dialog.back_btn");
  // This clip and its children must not take the mouse, or they could catch taps meant for what
  // lies beneath them.
  if (auto cover = child<pf::DisplayObject>("_dialog.push_kakusi")) {
    cover->setMouseEnabled(false);
    if (auto* c = cover->asContainer()) c->setMouseChildren(false);
  }
  // Ties the operation name `_owari` to the method, so the clip can call it by that name.
  setOperation("_owari", [this] { _owari(); });
}

void setteiPop::_open() {
  stat = 1;
  // Frame 1 stands for sound on and frame 2 for sound off, as in `_sound`.
  if (sound_btn) sound_btn->gotoAndStop(main->soundNg() == 0 ? 1 : 2);
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(sound_btn, [this](pf::MouseEvent&) { _sound(); });
  taps.addEventListener(review_btn, [this](pf::MouseEvent&) { _review(); });
  taps.addEventListener(name_change, [this](pf::MouseEvent&) { _name(); });
  taps.addEventListener(back_btn, [this](pf::MouseEvent&) { _back(); });
  setPosition(0, 0);
  gotoAndPlay(1);
}

void setteiPop::_sound() {
  SoundMaster& sm = *main->soundMaster;
  if (main->soundNg() == 0) {
    main->setSoundNg(1);
    sm.volOffBGM();
    sm.volOffSE();
    if (sound_btn) sound_btn->gotoAndStop(2);
  } else {
    main->setSoundNg(0);
    sm.volOnBGM();
    sm.volOnSE();
    if (sound_btn) sound_btn->gotoAndStop(1);
  }
  // Played after the switch, so the click comes under the new setting.
  sm.playSE("button");
}

void setteiPop::_review() {
  pf::Value& data = main->so->data;
  // The flag is saved at the first tap; later taps skip the write but still go on to
  // `MyUtil::_review`.
  if (data["review"].toInt() == 0) {
    data["review"] = 1;
    main->so->flush();
  }
  MyUtil::_review();
  main->soundMaster->playSE("button");
}

void setteiPop::_name() {
  if (parentMC) parentMC->_open_name();
  main->soundMaster->playSE("button");
}

void setteiPop::_back() {
  if (stat == 0) return;
  // Cleared before the closing plays, so a second tap cannot send the timeline back to 15.
  stat = 0;
  gotoAndPlay(15);
  if (parentMC) parentMC->heya_reloadHitori();
  main->soundMaster->playSE("button");
}

void setteiPop::_owari() {
  stop();
  setX(kOffScreenX);
  if (parentMC) parentMC->heya_koukoku();
  _remove();
}

void setteiPop::_remove() {
  MyClickManager& taps = *main->myClickManager;
  // The cast gives the list a single element type, which the braces need.
  for (const auto& b : {std::static_pointer_cast<pf::DisplayObject>(sound_btn), review_btn, name_change, back_btn}) {
    taps.removeEventListener(b.get());
  }
}
