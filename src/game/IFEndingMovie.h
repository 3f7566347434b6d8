#pragma once

#include "platform/MovieClip.h"

class IFEndingHost;

// The episode and ending player as its host drives it: created once by the host and kept for
// its life, placed second from the top under the pre-ending clip, started with one story, and
// stepped while it plays; it calls the host's `_result_open` at the story's end.
class IFEndingMovie : public pf::MovieClip {
 public:
  virtual void _init(IFEndingHost& host) = 0;
  // Starts the story of that ending number and kind (both false: an episode); a story seen
  // before (`isNew` false) may be skipped; `replay`: started from the tree.
  virtual void _setEndingNo(int no, bool bad, bool happy, bool isNew, bool replay) = 0;
  // One frame of the story; the hub calls it while `stat` is 1.
  virtual void _loop() = 0;
  virtual void _remove() = 0;
  int _is_stat() const { return stat; }
  virtual bool _is_replay() const = 0;

  // 1 from `_setEndingNo` until the story's end.
  int stat = 0;
};
