#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

class Main;
class miniKaiwa;
class hakariYokoName;
class hidarikisyutu;
class migikisyutu;

// The result meter of an answer: it opens (frames 1 to 26 of its own timeline), counts the
// heart meter's points one a frame from their value before the answer, with a balance-scale
// clip at stages 1 to 3 or the second half's clip, a judgement band and a heart burst or break
// from stage 4, holds a second, closes (frames 27 to 49) and on frame 49 hides itself and
// calls its player back.
class meterEffect : public pf::MovieClip {
 public:
  static constexpr int kOpenFrame = 26;
  static constexpr int kCloseFrame = 27;
  static constexpr int kLastFrame = 49;
  static constexpr int kScaleFrame = 24;  // where a balance-scale clip stands when it is done
  static constexpr const char* kSecondHalf = "kohanEffect";

  enum Step { kIdle = 0, kOpening = 1, kScale = 2, kCounting = 3, kHolding = 4, kClosing = 5 };
  // What the count shows: every answer of stages 1 to 3 (+20), or the grade of a later one.
  enum class Grade { Scale, Great, Good, Bad };

  meterEffect();
  ~meterEffect() override;

  // Makes the effect clip `clipName` (one of the eight balance scales, or the second half's) and
  // draws the points the save holds now: the player calls it before it scores the answer.
  void _init(const std::string& clipName, miniKaiwa& player);
  void niten_plus();  // great: +20, the heart burst, "hanteGreat"
  void ten_plus();    // good: +10, "hanteGood"
  void ten_minus();   // bad: −20 (never below 0), the heart break, "hanteBad"
  void _startAnim();
  void _loop();

  Main* main;
  miniKaiwa* parentMC = nullptr;
  std::string clipName;
  std::shared_ptr<pf::MovieClip> _haikei;
  std::shared_ptr<pf::DisplayObjectContainer> _meterokiba;
  std::shared_ptr<pf::MovieClip> effectClip;
  std::shared_ptr<hakariYokoName> h_name;
  std::shared_ptr<hakariYokoName> m_name;
  std::shared_ptr<hidarikisyutu> hidariPan;
  std::shared_ptr<migikisyutu> migiPan;
  std::shared_ptr<pf::MovieClip> heartClip;
  std::shared_ptr<pf::MovieClip> band;
  std::shared_ptr<pf::DisplayObject> mask;
  std::shared_ptr<pf::TextField> per;
  double fullHeight = 0;
  int shownPoints = 0;
  bool kohan = false;
  int step = kIdle;
  int delayCnt = 0;
  int count = 0;
  int countMax = 19;
  bool down = false;
  Grade grade = Grade::Scale;

 private:
  void grade_(Grade g, int limit, bool countDown, const char* heart, const char* bandName);
  // The pans with the hearts of the answers before, the plates of the two successors and the
  // heart falling on the chosen side.
  void makeScale();
  void draw();
  void countPoint();

  std::shared_ptr<pf::Bitmap> fallingHeart_;
};
