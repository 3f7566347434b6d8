#include "core/Loading.h"

// The curtain's own timeline. Its look comes from the art library once that is wired in;
// the frame actions below are what the scene controller relies on.
Loading::Loading() : pf::MovieClip(18) {
  addTimelineAction(1, [this] {
    stop();
    setVisible(false);
    setX(-3000);
  });
  addTimelineAction(2, [this] {
    setVisible(true);
    setPosition(320, 480);
  });
  addTimelineAction(18, [this] {
    stop();
    removeFromParent();
  });
  gotoAndStop(1);
}
