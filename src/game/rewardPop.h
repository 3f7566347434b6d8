#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/RewardMan.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

class HeyaScene;
class Main;

// The reward popup of the room: the man at his stage says a line, and three buttons watch a
// rewarded video (one fever ticket, at most once per 1200 s of the game clock), spend a ticket
// on a fever, or close it. The room decides what a reward grants; the popup shows the wait or
// why a button is refused (greyed), and calls the room. Its timeline rests on frame 1, opens on
// 2 to 15 and holds there, closes on 16 to 29 and hides itself.
class rewardPop : public pf::MovieClip {
 public:
  // The wait between two rewards.
  static constexpr int kWaitSeconds = 1200;
  // The popup's modes (`_type`): a video may be watched, or the wait runs.
  static constexpr int kWatchable = 1, kWaiting = 2;
  static inline const std::string kNoVideo = "ごめん…今見れる動画がないみたい";

  // Whole seconds left of the wait at `now`, both game-clock milliseconds: 1200 less the whole
  // seconds since the reward, 0 or below once it is over, never above 1200 (a reward time
  // ahead of the clock reads as just granted).
  static int64_t waitSeconds(double now, double rewardTime);
  // "ごめんあと" n "秒見れないみたい" below a minute, else the whole minutes with "分".
  static std::string waitText(int64_t n);

  rewardPop();

  // Binds the room, rests on frame 2, registers the three buttons and shows the placeholder man.
  void _init(HeyaScene& owner);
  // Opens it at the game clock `_now` (milliseconds).
  void _open(double _now);
  // The room's frame while open: the wait counts down, and its end makes the video watchable.
  void reloadTime(double _now);
  // Closes it.
  void _modosu();
  // The watch button back to normal (a video may be watched again).
  void _mireta_reset();
  // Releases the close and watch buttons.
  void _remove();
  int _is_stat() const { return stat; }

  // 1 while open.
  int stat = 0;
  int _type = 0;
  HeyaScene* parentMC = nullptr;
  std::shared_ptr<pf::DisplayObject> no_btn, sityou_btn, tukau_btn;
  std::shared_ptr<pf::TextField> kare_msg, ticket_txt;
  const RewardMan& man() const { return *man_; }

 private:
  void close();
  void watch();
  void use();
  // Seconds left at `now`; a reward time ahead of the clock (the device's clock set back)
  // first becomes the clock, flushed, so the wait starts again from there.
  int64_t remaining(double now);
  // The wait is over: watchable, and the watch button by whether a video is ready.
  void waitOver();
  // The use button by whether a fever may start now.
  void useButton();
  bool useRefused() const;
  // Watch normal with line 1 when a video is ready, else greyed with the no-video text.
  void videoLine();
  void grey(const std::shared_ptr<pf::DisplayObject>& button, bool greyed);
  bool videoReady() const;
  bool videoPlaying() const;

  Main* main;
  std::unique_ptr<RewardMan> man_;
};
