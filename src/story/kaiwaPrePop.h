#pragma once

#include <memory>

#include "platform/MovieClip.h"
#include "story/StoryPortrait.h"

class Main;

// The present popup of the story players: its own timeline opens from frame 2 and holds the
// open popup on frame 15; `_dialog._pre` holds the present icon "preIcon" n. A tap closes it
// once it is open: it then fades out by 0.05 a frame, stepped by its player.
class kaiwaPrePop : public pf::MovieClip {
 public:
  static constexpr int kOpenFrame = 15;
  static constexpr double kFadeStep = 0.05;

  // Frame 2, stopped, with icon 1 centred on the holder.
  kaiwaPrePop();

  // A story player's present, the same in every player: its popup (`popup`, made on first use
  // at the player's origin, a tap on it closing it, no press darkening) raised to the top and
  // opened on present `number`, with "prederu".
  static void openIn(pf::DisplayObjectContainer& player, std::shared_ptr<kaiwaPrePop>& popup, int number);

  // Shows present `number` (a missing icon shows nothing), visible and opaque, and plays the
  // opening from frame 2; a close still fading ends.
  void _open(int number);
  // A tap on the popup: counts only on the held frame or while it is already closing, and
  // starts the close. False when it did not count.
  bool startClose();
  // One frame of the close: hidden and opaque again once the fade reaches 0.
  void closeStep();
  bool closing() const { return closing_; }
  const std::shared_ptr<pf::Bitmap>& icon() const { return icon_.picture(); }

  Main* main;

 private:
  StoryPicture icon_;
  bool closing_ = false;
};
