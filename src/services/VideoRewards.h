#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Event.h"

class Main;
class IFInterAdMC;
namespace pf {
class RewardedVideoNetwork;
class Timer;
}  // namespace pf

// The one service through which the game plays rewarded videos of the platform's network
// (`pf::RewardedVideoNetwork`). Around a play it switches the interstitial's idle and resume
// triggers off, so that no interstitial follows the video, and on iOS it suspends and resumes
// the application as a trip to the background would. The reward callback runs at most once
// per play: when more than 80 % of the video was watched, or when the viewer tapped its
// call-to-action. The state shared with the suspend and resume logic lives in MainShori.
//
// The room creates it with the build's two app keys (ROOMMATE_VIDEO_KEY_IOS and
// ROOMMATE_VIDEO_KEY_ANDROID), asks `isAdAvailable`, plays with `playAd` and asks
// `inPlayingVideo` while it pauses its timers.
class VideoRewards {
  class Token {
    friend class VideoRewards;
    Token() = default;
  };

 public:
  // A play whose finish is never reported ends as finished, without a call-to-action, this
  // long after it started.
  static constexpr int64_t kPlayLimitMillis = 600'000;

  explicit VideoRewards(Token);
  ~VideoRewards();
  VideoRewards(const VideoRewards&) = delete;
  VideoRewards& operator=(const VideoRewards&) = delete;

  static VideoRewards& getInstance();
  // Forgets the instance (its network and callbacks) for the next test.
  static void resetForTest();

  // Creates the network with both keys (iOS first) and subscribes to its reports; true at once
  // when created already, whatever the keys. False, with a line on stderr, when the network
  // refuses or the platform has none.
  bool create(const std::string& iosKey, const std::string& androidKey);
  bool isAdAvailable();
  bool inPlayingVideo() const;
  // Plays a rewarded video; `onAdViewed` runs once the reward is earned. False, with nothing
  // changed, while a video plays, before `create`, or when none is ready; false, with the
  // switches and state put back, when the network cannot start the play.
  bool playAd(std::function<void()> onAdViewed);
  void addEventListenerPlayable(std::function<void()> fn) { onAdPlayableFunction = std::move(fn); }
  void addEventListenerStarted(std::function<void()> fn) { onAdStartedFunction = std::move(fn); }
  void removeAllEventListener();

  Main* main = nullptr;
  bool isCreated = false;
  bool isComplete = false;
  bool calledActive = false;
  std::function<void()> onAdViewedFunction;
  std::function<void()> onAdCanceledFunction;  // nothing sets it
  std::function<void()> onAdPlayableFunction;
  std::function<void()> onAdStartedFunction;

 private:
  IFInterAdMC* inter() const;
  void onPlayable();
  void onStarted();
  void onViewed(double watched, double length);
  void onFinished(bool callToAction);
  void restoreSwitches();
  // Runs a callback; an error inside it ends it with a line on stderr.
  static void run(const std::function<void()>& fn, const char* what);
  void reward();

  std::shared_ptr<pf::RewardedVideoNetwork> network_;
  pf::ListenerGroup hooks_;
  std::shared_ptr<pf::Timer> limit_;
  pf::Listener limitHook_;
};
