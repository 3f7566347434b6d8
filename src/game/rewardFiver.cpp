/*
 * Runs a yes-or-no popup that shows a ticket count. `_init` stores the room and registers the two
 * taps, so it has to come before either handler can work. `_open` then sets `stat` to 1, which
 * both handlers require: yes passes the request on to the room, and no plays the closing.
 */
#include "game/rewardFiver.h"

#include <string>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyUtil.h"
#include "core/SoundMaster.h"
#include "game/HeyaScene.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr int kOpening = 2, kClosing = 16;
}

rewardFiver::rewardFiver() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "rewardFiver");
  yes_btn = child<pf::DisplayObject>("_dialog.yes_btn");
  no_btn = child<pf::DisplayObject>("_dialog.no_btn");
  maisu_txt = child<pf::TextField>("_dialog.maisu_txt");
}

void rewardFiver::_init(HeyaScene& owner) {
  parentMC = &owner;
  gotoAndStop(kOpening);
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(yes_btn, [this](pf::MouseEvent&) { yes(); });
  taps.addEventListener(no_btn, [this](pf::MouseEvent&) { no(); });
}

void rewardFiver::_open(int imatick) {
  setVisible(true);
  gotoAndPlay(kOpening);
  stat = 1;
  maisu_txt->setText("×" + MyUtil::Han2Zen(std::to_string(imatick)));
}

void rewardFiver::yes() {
  if (stat == 1) parentMC->_startFever();
}

void rewardFiver::no() {
  // A second tap during the closing finds `stat` at 0 and cannot restart it.
  if (stat != 1) return;
  stat = 0;
  gotoAndPlay(kClosing);
  main->soundMaster->playSE("button");
}
