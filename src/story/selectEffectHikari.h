#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/MovieClip.h"
#include "platform/Tween.h"
#include "story/StoryPortrait.h"

class Main;
class miniKaiwa;

// A light heart of the burst from a chosen answer: it flies out from where its player put it
// for 0.5 s, fades for 0.5 s and then asks the player to drop it. `_hontai._nakami` holds its
// picture "hikariHeart_" type "_" number. It holds its player weakly: a player gone first is
// simply not told.
class selectEffectHikari : public pf::MovieClip {
 public:
  static constexpr double kFlightSeconds = 0.5;
  static constexpr double kFadeSeconds = 0.5;

  selectEffectHikari();
  ~selectEffectHikari() override;

  // The heart stands at its start already. One in about five (a draw of 80 or more in 1 to
  // 100) flies at half size; each offset is 80 to 300 px, negated on an even draw.
  void _init(const std::shared_ptr<miniKaiwa>& player, int number);
  // Flies to `to` in 1 s instead, then fades and is dropped the same way.
  void gotoDleate(pf::Point to);
  // The per-frame hook its player calls; the flight is the tween's.
  void _loop() {}

  Main* main;
  pf::Point startPoint;
  pf::Point endPoint;
  // 1 once started.
  int stat = 0;
  const std::shared_ptr<pf::Bitmap>& picture() const { return picture_.picture(); }

 private:
  void fly(pf::Point to, double seconds);

  std::weak_ptr<miniKaiwa> parentMC_;
  StoryPicture picture_;
  std::shared_ptr<pf::Tween> tween_;
  pf::Listener done_;
};
