#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/Event.h"

namespace pf {

// Easing curves: progress 0..1 in, eased progress out.
enum class Ease {
  Linear,
  QuadIn, QuadOut, QuadInOut,
  CubicIn, CubicOut, CubicInOut,
  QuartIn, QuartOut, QuartInOut,
  QuintIn, QuintOut, QuintInOut,
  SineIn, SineOut, SineInOut,
  ExpoIn, ExpoOut, ExpoInOut,
  CircIn, CircOut, CircInOut,
  BackIn, BackOut, BackInOut,
};
double ease(Ease e, double t);

// The numeric properties a tween can drive. Unset ones are left alone.
struct TweenProps {
  std::optional<double> x, y, alpha, scaleX, scaleY, rotation;
};

// A tween over seconds that advances by frames (1 / frameRate a frame). Events: START when it
// begins to play from its start, COMPLETE when it reaches its end; `stop` sends neither.
// Playing a tween of a property of an element stops every other playing tween of the same
// property of the same element (without its completion).
class Tween : public EventDispatcher {
 public:
  static inline const std::string START = "tweenStart";
  static inline const std::string COMPLETE = Event::COMPLETE;

  // From the element's values when the tween starts playing to `to`.
  static std::shared_ptr<Tween> to(const DisplayObjectPtr& target, TweenProps to, double seconds,
                                   Ease easing = Ease::Linear);
  // From `from` (set when the tween starts) to `to`.
  static std::shared_ptr<Tween> fromTo(const DisplayObjectPtr& target, TweenProps from, TweenProps to,
                                       double seconds, Ease easing = Ease::Linear);
  static std::shared_ptr<Tween> parallel(std::vector<std::shared_ptr<Tween>> items);
  static std::shared_ptr<Tween> serial(std::vector<std::shared_ptr<Tween>> items);
  // Waits `before` seconds, plays `inner`, then waits `after` seconds.
  static std::shared_ptr<Tween> delay(std::shared_ptr<Tween> inner, double before, double after = 0);

  ~Tween() override;

  // Visibility: on at the start, off at the end (each optional).
  Tween& showAtStart(bool on = true);
  Tween& hideAtEnd(bool on = true);

  void play();  // from the start (also after it completed or was stopped)
  void stop();  // halts where it is, no events
  bool isPlaying() const { return playing_; }
  double duration() const;
  double position() const { return position_; }  // seconds into the tween

  // Internal: the engine advances playing tweens by `dt` seconds.
  void advance(double dt);

 protected:
  Tween() = default;

 private:
  friend class TweenEngine;
  struct Impl;
  std::shared_ptr<Impl> impl_;
  bool playing_ = false;
  double position_ = 0;
};

// Advances the playing tweens once per frame; owned by the runtime.
class TweenEngine {
 public:
  TweenEngine();
  ~TweenEngine();
  void advance(double dt);
  void clear();
  std::size_t playingCount() const;

 private:
  friend class Tween;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pf
