#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/DisplayObject.h"

namespace pf {

// A container with numbered frames 1..totalFrames. A clip that plays advances one frame per
// display frame, on stage or not, and loops to frame 1 after its last frame. Entering a frame
// (by playing or by a goto) runs that frame's timeline actions, then its frame script.
class MovieClip : public Sprite {
 public:
  using Action = std::function<void()>;

  explicit MovieClip(int totalFrames = 1);
  ~MovieClip() override;

  int currentFrame() const { return current_; }
  int totalFrames() const { return total_; }
  void setTotalFrames(int n);
  bool isPlaying() const { return playing_; }

  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  // Frames outside 1..totalFrames are clamped.
  void gotoAndPlay(int frame);
  void gotoAndStop(int frame);
  // Goes to the frame and plays on from it, even when that frame's own actions stop the clip
  // (a clip resting on the frame it is started from).
  void playFrom(int frame);
  void nextFrame();
  void prevFrame();

  // The frame script of a frame (one per frame; a later call replaces it; null clears it).
  void addFrameScript(int frame, Action script);
  // Timeline actions of a frame (the art's keyframe states and built-in actions); they run
  // before the frame script, in the order added.
  void addTimelineAction(int frame, Action action);

  // One step of the frame loop: a playing clip enters its next frame.
  void advance();

  // Named operations: how the art's frame actions (and children) reach their owner. A later
  // call replaces the operation of that name; null removes it.
  using Operation = std::function<void()>;
  void setOperation(std::string name, Operation op);
  // Runs the operation of this name on this clip or, when it has none, on the nearest ancestor
  // clip that has it. False when no clip on the way has it.
  bool callOperation(std::string_view name);

 private:
  void enter(int frame);

  int total_;
  int current_ = 1;
  bool playing_;
  std::vector<std::vector<Action>> timeline_;  // index frame - 1
  std::vector<Action> scripts_;                // index frame - 1
  std::vector<std::pair<std::string, Operation>> operations_;
};

}  // namespace pf
