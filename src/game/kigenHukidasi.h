#pragma once

#include <memory>

#include "platform/MovieClip.h"
#include "platform/TextField.h"

class Main;

// The bubble in which the man says one of his stage's two mood lines when a counted mood tap
// reaches him: it opens on frames 2 to 14, holds there 3 s, closes on 15 to 25 and rests on 25,
// hidden. A tap while it is not resting changes nothing; showings alternate lines 1 and 2.
class kigenHukidasi : public pf::MovieClip {
 public:
  kigenHukidasi();

  // Opens with the next line, when resting on frame 25.
  void _startAnim();
  // The hold on frame 14, one call a frame.
  void _loop();

  // The line shown last (0 before the first showing), frames held open.
  int lineNo = 0;
  int holdCnt = 0;
  std::shared_ptr<pf::TextField> hitokotoTxt;

 private:
  Main* main;
};
