#pragma once

#include <string_view>

#include "platform/MovieClip.h"

class Main;
class sinkaEffect;

// One of the evolution effect's two views (the upper tree, or the chains below the branch
// heads). The host arranges it for a step with `_set_human`, starts its count with
// `_start_anim` and steps it every frame: one second after the start the step's first cue plays,
// at three seconds the second, and at seven seconds the view tells the host to fade out.
class EvolutionView : public pf::MovieClip {
 public:
  // Keeps the host and hands the game hub to the view's reached node.
  virtual void _init(sinkaEffect& host) = 0;
  virtual void _set_human(int from, int to) = 0;
  // The count starts with the next frame.
  void _start_anim() { stat = 1; }
  void _loop();

  Main* main;
  sinkaEffect* parentMC = nullptr;
  // 0 idle, 1 counting, 2 done.
  int stat = 0;
  // Frames counted since `_start_anim`.
  int sinkoCnt = 0;

 protected:
  explicit EvolutionView(std::string_view symbol);
  // One second: the node left passes and the step's line draws in.
  virtual void cue1() = 0;
  // Three seconds: the reached node's reveal.
  virtual void cue2() = 0;
};
