/*
 * Takes one heart through rest, flight and fade. _init must come before _start, since it records
 * the path's start S and the owner that arrive and faded use. _loop moves the heart until stat
 * drops to 0; from then on the tween drives it, and its COMPLETE event leads to _HeartUp.
 */
#include "game/charTapHeart.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr double kFadeSeconds = 0.5;
}  // namespace

charTapHeart::charTapHeart() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "charTapHeart");
  picture = pf::showCentredIn(*this, main->bitmapDataMaster->getHeart());
}

void charTapHeart::_init(HeyaScene& room) {
  owner = &room;
  S = {x(), y()};
}

void charTapHeart::_start(pf::Point end) {
  E = end;
  path = FlightPath::between(S, E);
  waitCnt = 0;
  pointNo = 0;
  stat = 1;
}

void charTapHeart::_loop() {
  if (stat == 0) return;
  // At 30 fps the first 14 steps return here and the 15th puts the heart on the path's first
  // point.
  if (++waitCnt < main->fps / 2) return;
  const pf::Point& p = path->points[static_cast<std::size_t>(pointNo++)];
  setPosition(p.x, p.y);
  if (pointNo == FlightPath::kPoints) arrive();
}

void charTapHeart::arrive() {
  stat = 0;
  path.reset();
  fade_ = pf::Tween::fromTo(self(), {.alpha = 1}, {.alpha = 0}, kFadeSeconds);
  fade_->hideAtEnd();
  fadeDone_ = fade_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { faded(); });
  fade_->play();
  if (auto burst = pf::ArtLibrary::shared().createClip("hitorigotoEffect")) addChild(burst);
  // Silent while a conversation is being triggered or played, or an ending (not a replay) plays.
  if (owner->_is_fade() == 0 && !owner->parentMC->movie_check_noReplay()) main->soundMaster->playSE("kieru");
}

void charTapHeart::faded() {
  // Keeps the heart alive until this method returns, even if the room lets go of it in _HeartUp.
  auto keep = self();
  fadeDone_.reset();
  fade_->stop();
  if (picture) removeChild(picture.get());
  picture = nullptr;
  owner->_HeartUp(*this);
}

void charTapHeart::_remove() {
  fadeDone_.reset();
  if (fade_) fade_->stop();
  stat = 0;
}
