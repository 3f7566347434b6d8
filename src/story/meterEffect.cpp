/*
 * Plays the result of one answer as a small state machine stepped by _loop: opening, the balance
 * scale where there is one, counting, holding and closing. _init chooses the clip and takes the
 * starting points, a grade method may then set the count and its art, and _startAnim sets it
 * going; before that _loop does nothing. The points here are for show: the player writes the real
 * ones to the save, and the count has to end on the same value.
 */
#include "story/meterEffect.h"

#include <algorithm>
#include <iostream>

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/hakariYokoName.h"
#include "game/hidarikisyutu.h"
#include "game/migikisyutu.h"
#include "platform/ArtLibrary.h"
#include "story/miniKaiwa.h"

meterEffect::meterEffect() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "meterEffect");
  gotoAndStop(1);
  _haikei = child<pf::MovieClip>("_haikei");
  _meterokiba = child<pf::DisplayObjectContainer>("_meterokiba");
  if (_meterokiba) _meterokiba->removeChildren();
  // Frame 49: the art stops and hides the meter; the player takes over from here.
  addFrameScript(kLastFrame, [this] {
    if (parentMC) parentMC->_closeMeter();
  });
}

meterEffect::~meterEffect() = default;

void meterEffect::_init(const std::string& name, miniKaiwa& player) {
  parentMC = &player;
  clipName = name;
  kohan = clipName == kSecondHalf;
  effectClip = pf::ArtLibrary::shared().createClip(clipName);
  if (!effectClip) {
    std::cerr << "result meter: no effect clip \"" << clipName << "\"; the meter shows its count only\n";
  } else {
    if (_meterokiba) _meterokiba->addChild(effectClip);
    if (!kohan) makeScale();
    mask = effectClip->getChildByName("_mask");
    per = effectClip->child<pf::TextField>("_per");
  }
  // Measured before the first draw, because draw changes the mask's own height and scales from
  // this value each time.
  fullHeight = mask ? mask->height() : 0;
  shownPoints = main->so->data["meterMatome"][0].toInt();
  draw();
  if (effectClip) effectClip->gotoAndStop(1);
  step = kIdle;
}

void meterEffect::makeScale() {
  const int type = main->so->data["humanType"].toInt();
  const auto next = main->_tables->getEvoNo(main->so->data["ikemenShinkodo"].toInt());
  hidariPan = pf::placeInHolder(*effectClip, "_beam.hidarikisyutu", std::make_shared<hidarikisyutu>());
  migiPan = pf::placeInHolder(*effectClip, "_beam.migikisyutu", std::make_shared<migikisyutu>());
  h_name = pf::placeInHolder(*effectClip, "h_name", std::make_shared<hakariYokoName>());
  m_name = pf::placeInHolder(*effectClip, "m_name", std::make_shared<hakariYokoName>());
  if (h_name) h_name->_setBmp(type, next[0]);
  if (m_name) m_name->_setBmp(type, next[1]);
  // The heart that falls into the pan of the chosen side.
  const int side = parentMC && parentMC->_is_select() == 2 ? 1 : 0;
  pf::showInHolder(*effectClip, "fallhaert", fallingHeart_,
                   main->bitmapDataMaster->getHakarinoHeart(type, next[static_cast<std::size_t>(side)]));
}

// The heart is optional (a good answer passes none) and sits on the meter itself, while the band
// goes into the holder. Both wait on frame 2 until _loop plays them.
void meterEffect::grade_(Grade g, int limit, bool countDown, const char* heart, const char* bandName) {
  grade = g;
  countMax = limit;
  down = countDown;
  if (heart) {
    heartClip = pf::ArtLibrary::shared().createClip(heart);
    if (heartClip) {
      addChild(heartClip);
      heartClip->gotoAndStop(2);
    }
  }
  band = pf::ArtLibrary::shared().createClip(bandName);
  if (band) {
    if (_meterokiba) _meterokiba->addChild(band);
    band->gotoAndStop(2);
  }
}

void meterEffect::niten_plus() { grade_(Grade::Great, 19, false, "heartEffectDai", "hanteGreat"); }
void meterEffect::ten_plus() { grade_(Grade::Good, 9, false, nullptr, "hanteGood"); }
void meterEffect::ten_minus() { grade_(Grade::Bad, 19, true, "heartEffectHel", "hanteBad"); }

void meterEffect::_startAnim() {
  step = kOpening;
  delayCnt = 0;
  count = 0;
  setVisible(true);
  playFrom(1);
}

void meterEffect::draw() {
  // 300 points are the full height, so 150 points show half of it.
  if (mask) mask->setHeight(fullHeight * shownPoints / 300.0);
  if (per) per->setText(std::to_string(Tables::meterPercent(shownPoints)) + "%");
}

void meterEffect::countPoint() {
  // A count down stops at 0 as the saved points do: from 12 points it reaches 0 after 12 steps and
  // stays there for the other 8.
  shownPoints = down ? std::max(0, shownPoints - 1) : shownPoints + 1;
  draw();
  ++count;
}

void meterEffect::_loop() {
  const int fps = main->fps;
  switch (step) {
    case kOpening:
      if (currentFrame() != kOpenFrame) break;
      ++delayCnt;
      // The second half's clip has no scale to play, so it goes from the opening straight to the
      // count after two seconds, with the band starting on the first of those frames.
      if (kohan) {
        if (delayCnt == 1) {
          if (band) band->playFrom(2);
          main->soundMaster->playSE("obi");
        }
        if (delayCnt >= 2 * fps) {
          delayCnt = 0;
          step = kCounting;
        }
      } else if (delayCnt >= fps) {
        delayCnt = 0;
        if (effectClip) effectClip->playFrom(1);
        step = kScale;
      }
      break;
    case kScale:
      // Without a clip there is no frame to wait for, and the step just runs its one second delay
      // instead of holding the meter here.
      if (effectClip && effectClip->currentFrame() != kScaleFrame) break;
      if (++delayCnt >= fps) {
        delayCnt = 0;
        step = kCounting;
      }
      break;
    case kCounting:
      if (count >= countMax) {
        // The switch to holding does not leave the case: countPoint below still adds this frame's
        // point, so a limit of 19 counts 20 points and a limit of 9 counts 10.
        step = kHolding;
        count = 0;
      } else if (count == 0) {
        if (heartClip) heartClip->playFrom(2);
        // A scale answer never goes through grade_, so it keeps Grade::Scale and the default limit
        // of 19, and shares the sound of a great answer.
        const char* sound = grade == Grade::Good ? "kaitoSankaku" : grade == Grade::Bad ? "kaitoBatu" : "kaitoMaru";
        main->soundMaster->playSE(sound);
      }
      countPoint();
      break;
    case kHolding:
      if (++delayCnt >= fps) {
        step = kClosing;
        delayCnt = 0;
        playFrom(kCloseFrame);
        if (parentMC) parentMC->_is_heart(2);
      }
      break;
    default:
      break;
  }
}
