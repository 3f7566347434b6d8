#pragma once

#include <memory>

#include "platform/MovieClip.h"

class Main;

// What a figure asks of its owner: the room shows the man's name tag when he is tapped. An
// owner without a name tag (the continue checkpoint, the bad-end rewind) gives none.
class IFIkemenOwner {
 public:
  virtual ~IFIkemenOwner() = default;
  virtual void openNameTag() = 0;
};

// The man's figure: his look of the current branch ("stop_" type "_" branch head), which
// blinks, sometimes winks, reacts and blushes. The room creates one and steps it every frame;
// the continue checkpoint and the bad-end rewind place one in their art, and the tree's stage
// page shows one as a still picture of a chosen look. Its owner removes the placeholder
// children of the figure's own art before `_init` (or `uwagaki_change`).
class IkemenBase : public pf::MovieClip {
 public:
  IkemenBase();

  // Binds the owner (null: none offers a name tag), takes the type from Pro and the stage from
  // the save, makes the look at rest and takes taps on the whole figure without darkening it.
  void _init(IFIkemenOwner* owner);
  // One frame: blinks, the wink, the end of a blush; nothing once an ending is decided.
  void _loop();
  // The reaction to a mood heart: the look plays from frame 1 and a blush starts when the
  // face is at rest.
  void _ikemenTouch();
  // An evolution: the look of the new stage's branch head, playing from frame 1.
  void uwagaki_allChange(int type, int stage);
  // Still mode, for good: the look "stop_" type "_" look at rest, face, eye and wink stopped,
  // taps ignored.
  void uwagaki_change(int type, int look);
  int _ike_type() const { return type; }
  int _ike_shinkodo() const { return stage; }
  void _remove();

  IFIkemenOwner* owner = nullptr;
  int type = 0;
  int stage = 1;
  bool still = false;
  int blinkCnt = 0;
  int blushCnt = 0;
  // The look, with its face parts (any may be missing).
  std::shared_ptr<pf::MovieClip> ike_stop;
  std::shared_ptr<pf::MovieClip> _face, _eye, _wink;

 private:
  // Replaces the look by the symbol's clip and finds its face parts.
  void setLook(int lookType, int head);
  void blink();
  void onTap();

  Main* main;
};
