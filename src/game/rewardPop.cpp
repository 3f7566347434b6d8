/*
 * Works out from the save and the game clock whether a video may be watched or a ticket used, and
 * leaves both actions to the room. `_init` has to run first, as it sets the room and creates the
 * man that `_open` uses. `_open` picks the mode in `_type`; while that mode is waiting,
 * `reloadTime` refreshes the text and hands over to `waitOver` when the time is up. `stat` gates
 * the tap handlers, so they act just between an opening and the start of a closing.
 */
#include "game/rewardPop.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "game/HeyaScene.h"
#include "platform/ArtLibrary.h"
#include "services/VideoRewards.h"

namespace {
constexpr int kOpening = 2, kClosing = 16;
constexpr double kGreyed = -0.3;
// Beyond any clock: keeps the seconds of a reward long ago within 64 bits.
constexpr double kLongAgoMillis = 1e15;
}  // namespace

// Example: a reward at 400500 and a clock of 1000000 give 599500 ms, cut to 599 s, so 601 s are
// left. With the clock at 1700000 the result is 1200 - 1299 = -99.
int64_t rewardPop::waitSeconds(double now, double rewardTime) {
  double elapsed = std::trunc(now - rewardTime);
  if (!(elapsed > 0)) elapsed = 0;  // ahead of the clock, or not a number
  elapsed = std::min(elapsed, kLongAgoMillis);
  return kWaitSeconds - static_cast<int64_t>(elapsed) / 1000;
}

// Minutes are rounded down: 59 reads as 59 seconds, while 60 and 119 both read as 1 minute.
std::string rewardPop::waitText(int64_t n) {
  if (n < 60) return "ごめんあと" + std::to_string(n) + "秒見れないみたい";
  return "ごめんあと" + std::to_string(n / 60) + "分見れないみたい";
}

rewardPop::rewardPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "rewardPop");
  no_btn = child<pf::DisplayObject>("_dialog.no_btn");
  sityou_btn = child<pf::DisplayObject>("_dialog.sityou_btn");
  tukau_btn = child<pf::DisplayObject>("_dialog.tukau_btn");
  kare_msg = child<pf::TextField>("_dialog.kare_msg");
  ticket_txt = child<pf::TextField>("_dialog.ticket_txt");
}

void rewardPop::_init(HeyaScene& owner) {
  parentMC = &owner;
  gotoAndStop(kOpening);
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(no_btn, [this](pf::MouseEvent&) { close(); });
  taps.addEventListener(sityou_btn, [this](pf::MouseEvent&) { watch(); });
  taps.addEventListener(tukau_btn, [this](pf::MouseEvent&) { use(); });
  man_ = std::make_unique<RewardMan>(*child<pf::DisplayObjectContainer>("_dialog._ikemen"));
}

void rewardPop::_open(double _now) {
  const pf::Value& data = main->so->data;
  const int64_t n = remaining(_now);
  kare_msg->setText(RewardMan::line(1));
  // A `rewardFlg` of 1 skips the wait however many seconds are left. With the flag at 0, this
  // branch means that `n` is 0 or below.
  if (data["rewardFlg"].toInt() == 1 || n <= 0) {
    grey(sityou_btn, false);
    _type = kWatchable;
    if (data["rewardFlg"].toInt() == 0 && parentMC->_is_reward() == 0) parentMC->reward_mireruyo();
    // Comes after the button is ungreyed, because it may grey it again and replace the line when
    // no video is ready.
    videoLine();
  } else {
    grey(sityou_btn, true);
    _type = kWaiting;
    kare_msg->setText(waitText(n));
  }
  ticket_txt->setText("×" + std::to_string(data["feverticket"].toInt()));
  setVisible(true);
  gotoAndPlay(kOpening);
  stat = 1;
  man_->showCurrent();
  useButton();
}

void rewardPop::reloadTime(double _now) {
  // `waitOver` changes the mode, so later frames stop here and the end of a wait is handled once.
  if (_type != kWaiting) return;
  const int64_t n = remaining(_now);
  if (n > 0) {
    kare_msg->setText(waitText(n));
    return;
  }
  waitOver();
}

void rewardPop::waitOver() {
  _type = kWatchable;
  if (main->so->data["rewardFlg"].toInt() == 0 && parentMC->_is_reward() == 0) parentMC->reward_mireruyo();
  videoLine();
  if (main->so->data["endStat"].toInt() > 0) grey(tukau_btn, true);
}

int64_t rewardPop::remaining(double now) {
  pf::Value& data = main->so->data;
  const double at = data["rewardTime"].toDouble();
  // Written as a negation so that a NaN, which fails every comparison, is caught along with a time
  // ahead of the clock. Either one is replaced by `now`, which makes the result the full 1200.
  if (!(at <= now)) {
    if (!std::isfinite(at)) std::cerr << "reward: rewardTime " << at << " in the save is no time; the wait starts now\n";
    data["rewardTime"] = now;
    main->so->flush();
  }
  return waitSeconds(now, data["rewardTime"].toDouble());
}

void rewardPop::videoLine() {
  const bool ready = videoReady();
  grey(sityou_btn, !ready);
  kare_msg->setText(ready ? RewardMan::line(1) : kNoVideo);
}

// Repeats the conditions of `useButton` at the moment of the tap and adds `stat`. A new reason to
// refuse a fever belongs in both, or the button's look and its effect will differ.
bool rewardPop::useRefused() const {
  const pf::Value& data = main->so->data;
  return stat == 0 || data["endNo"].toInt() != 0 || data["feverticket"].toInt() <= 0 || parentMC->_is_fever() > 0 ||
         data["endStat"].toInt() > 0;
}

void rewardPop::useButton() {
  const pf::Value& data = main->so->data;
  grey(tukau_btn, data["endNo"].toInt() != 0 || data["feverticket"].toInt() <= 0 || parentMC->_is_fever() > 0);
  if (data["endStat"].toInt() > 0) grey(tukau_btn, true);
}

void rewardPop::grey(const std::shared_ptr<pf::DisplayObject>& button, bool greyed) {
  main->myClickManager->setDefaultMeido(button.get(), greyed ? kGreyed : 0);
}

bool rewardPop::videoReady() const { return parentMC->videoRewards && parentMC->videoRewards->isAdAvailable(); }

bool rewardPop::videoPlaying() const { return parentMC->videoRewards && parentMC->videoRewards->inPlayingVideo(); }

void rewardPop::_modosu() {
  // Cleared as the closing starts, so taps on the three buttons are refused while it plays.
  stat = 0;
  gotoAndPlay(kClosing);
}

void rewardPop::_mireta_reset() { grey(sityou_btn, false); }

void rewardPop::close() {
  if (videoPlaying() || stat == 0) return;
  _modosu();
  main->soundMaster->playSE("button");
}

void rewardPop::watch() {
  if (videoPlaying() || stat == 0 || !videoReady()) {
    main->soundMaster->playSE("back");
    return;
  }
  parentMC->_play_reward();
}

void rewardPop::use() {
  if (useRefused()) {
    main->soundMaster->playSE("back");
    return;
  }
  // Unlike the refusals above, a tap during a video is dropped without a sound.
  if (videoPlaying()) return;
  parentMC->_startFever();
}

void rewardPop::_remove() {
  MyClickManager& taps = *main->myClickManager;
  taps.removeEventListener(no_btn.get());
  taps.removeEventListener(sityou_btn.get());
}
