#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/Event.h"

namespace pf {

// Easing curves: progress 0..1 in, eased progress out. Every curve gives exactly 0 at 0 and
// 1 at 1 (input outside 0..1 is clamped); the Back curves overshoot in between.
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
// Rotation is interpolated as a plain number of degrees (no shortest way round).
// Written with designated initialisers: {.x = 10, .alpha = 0}.
struct TweenProps {
  std::optional<double> x{}, y{}, alpha{}, scaleX{}, scaleY{}, rotation{};
};

// A tween over seconds that advances by frames (1 / frameRate a frame).
//
// Timing: a tween, or a member of a group, that starts at time s and lasts d seconds ends on
// the frame nearest to s + d (0.5 s at 24 fps: the 12th frame after `play`), and that frame
// sets the exact end values. A 0-second tween ends on the first frame after `play`.
//
// Events: START when it begins (for the outermost tween: inside `play`), COMPLETE on the frame
// it ends, after its end values are set. Members of groups send their own START and COMPLETE
// too, a group's START before its members' and its COMPLETE after theirs. `stop` sends
// nothing. Handlers may play, stop or drop any tween (this one included) and may destroy
// elements.
//
// `to` reads its start values from the element when it begins (in a serial group or behind a
// delay: when that member's turn comes), and so does `fromTo` for properties `from` leaves out.
//
// Overwrite: when a tween of an element begins, every other running tween of the same element
// that drives any of the same properties is stopped, without COMPLETE. A standalone tween is
// stopped as if by `stop`. A member of a group is switched off: it leaves its properties (and
// its visibility flags) alone from then on and sends no COMPLETE, while its group runs on and
// completes on time.
//
// Lifetime: a playing tween is kept alive by the runtime's engine, so `Tween::to(...)->play()`
// may be dropped at once. Elements are held weakly: a tween that finds its element destroyed
// stops silently, and with it the whole group it plays in.
//
// Groups own their members: a member plays with its group (`play` on a member throws
// std::logic_error); `stop` on a member of a playing group switches that member off as an
// overwrite does.
class Tween : public EventDispatcher {
 public:
  static inline const std::string START = "tweenStart";
  static inline const std::string COMPLETE = Event::COMPLETE;

  // From the element's values when the tween begins to `to`.
  static std::shared_ptr<Tween> to(const DisplayObjectPtr& target, TweenProps to, double seconds,
                                   Ease easing = Ease::Linear);
  // From `from` (set when the tween begins) to `to`. The properties driven are those of `to`;
  // a property only in `from` is an error (std::invalid_argument).
  static std::shared_ptr<Tween> fromTo(const DisplayObjectPtr& target, TweenProps from, TweenProps to,
                                       double seconds, Ease easing = Ease::Linear);
  // Members all begin with the group; the group lasts as long as its longest member.
  static std::shared_ptr<Tween> parallel(std::vector<std::shared_ptr<Tween>> items);
  // Each member begins on the frame the one before it ends.
  static std::shared_ptr<Tween> serial(std::vector<std::shared_ptr<Tween>> items);
  // Waits `before` seconds, plays `inner`, then waits `after` seconds.
  static std::shared_ptr<Tween> delay(std::shared_ptr<Tween> inner, double before, double after = 0);
  // A group takes members that are in no other group (else std::invalid_argument); a member
  // that was playing on its own is stopped.

  ~Tween() override;

  // Visibility of the element (tweens of an element only; a group throws std::logic_error):
  // shown when the tween begins, hidden on its last frame.
  Tween& showAtStart(bool on = true);
  Tween& hideAtEnd(bool on = true);

  void play();  // from the start (also while playing, after it completed or was stopped)
  void stop();  // halts where it is, no events
  // The outermost tween: from `play` to its end or `stop`. A member: from its START to its end.
  bool isPlaying() const { return playing_; }
  double duration() const;
  double position() const { return position_; }  // seconds into the tween

 protected:
  Tween();

 private:
  friend class TweenEngine;
  struct Impl;
  // One frame of the outermost tween.
  void advance(double dt);

  std::unique_ptr<Impl> impl_;
  bool playing_ = false;
  double position_ = 0;
};

// Advances the playing tweens once per frame, in the order they were first played; owned by
// the runtime. Tweens played during an advance make their first step on the next one.
class TweenEngine {
 public:
  TweenEngine();
  ~TweenEngine();
  void advance(double dt);
  // Stops every tween silently.
  void clear();
  std::size_t playingCount() const;

 private:
  friend class Tween;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pf
