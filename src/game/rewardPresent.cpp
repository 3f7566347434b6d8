/*
 * Shows a thanks popup in two steps: `_init` makes it visible and sets `stat` to 1, and `_start`,
 * which does nothing without that, plays the opening and fills in the man and his line. OK ends it
 * and clears `stat`.
 */
#include "game/rewardPresent.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr int kOpening = 2, kHeld = 15, kClosing = 16;
}

rewardPresent::rewardPresent() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "rewardPresent");
  ok_btn = child<pf::DisplayObject>("_dialog.ok_btn");
  kare_msg = child<pf::TextField>("_dialog.kare_msg");
  gotoAndStop(kOpening);
  setVisible(false);
  main->myClickManager->addEventListener(ok_btn, [this](pf::MouseEvent&) { ok(); });
  man_ = std::make_unique<RewardMan>(*child<pf::DisplayObjectContainer>("_dialog._ikemen"));
}

void rewardPresent::_init() {
  gotoAndStop(kOpening);
  setVisible(true);
  stat = 1;
}

void rewardPresent::_start() {
  if (stat != 1) return;
  setVisible(true);
  gotoAndPlay(kOpening);
  man_->showCurrent();
  kare_msg->setText(RewardMan::line(2));
}

void rewardPresent::ok() {
  // The frame test also drops a second tap, since the first one has already moved the timeline on
  // to 16.
  if (currentFrame() != kHeld) return;
  gotoAndPlay(kClosing);
  stat = 0;
  main->soundMaster->playSE("button");
}
