#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace pf {

// The settings of one play.
struct VideoPlayConfig {
  bool incentivized = true;  // a rewarded play
  bool soundEnabled = true;
};

// The end of a play: whether the viewer tapped the call-to-action.
class VideoFinishedEvent : public Event {
 public:
  VideoFinishedEvent(const std::string& type, bool tapped) : Event(type), callToAction(tapped) {}
  bool callToAction;
};

// How much of the video was watched, in seconds, and its length in seconds.
class VideoViewedEvent : public Event {
 public:
  VideoViewedEvent(const std::string& type, double seconds, double videoLength)
      : Event(type), watched(seconds), length(videoLength) {}
  double watched;
  double length;
};

// A rewarded-video network: created once with the app's keys, asked whether a video is ready,
// asked to play one. It reports a video becoming playable, a play starting, finishing and how
// much of it was viewed; the reports reach the listeners between frames (from the runtime's
// event pump), never inside the call that caused them.
class RewardedVideoNetwork : public EventDispatcher {
 public:
  static inline const std::string PLAYABLE = "videoPlayable";
  static inline const std::string STARTED = "videoStarted";
  static inline const std::string FINISHED = "videoFinished";  // a VideoFinishedEvent
  static inline const std::string VIEWED = "videoViewed";      // a VideoViewedEvent

  using Factory = std::function<std::shared_ptr<RewardedVideoNetwork>(const std::vector<std::string>& appKeys)>;

  // The platform's network for these app keys (the iOS key first, then the Android key). A
  // network that refuses them throws; null when the platform has none. On this desktop it is
  // the local stand-in (LocalVideoNetwork).
  static std::shared_ptr<RewardedVideoNetwork> create(const std::vector<std::string>& appKeys);
  // Replaces what `create` makes (tests script a network); null: back to the platform's own.
  static void setFactory(Factory factory);

  virtual bool isAdAvailable() = 0;
  // Starts a play; false (or a throw) when it cannot start.
  virtual bool play(const VideoPlayConfig& config) = 0;

 protected:
  // Sends a report to the listeners between frames.
  void deliver(std::shared_ptr<Event> report);
};

}  // namespace pf
