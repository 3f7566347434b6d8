/*
 * Sends one light heart of the burst along a random path. `_init` takes the picture from the saved
 * `humanType` and the given number and draws an end point. `fly`, which `gotoDleate` shares,
 * chains movement and fade into one tween, whose completion has the player drop the heart.
 */
#include "story/selectEffectHikari.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "platform/ArtLibrary.h"
#include "story/miniKaiwa.h"

namespace {

// 80 to 300 px, away to either side.
double offset() {
  const int distance = MyUtil::xGetRandom(80, 300);
  return MyUtil::xGetRandom(1, 100) % 2 == 0 ? -distance : distance;
}

}  // namespace

selectEffectHikari::selectEffectHikari() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "selectEffectHikari");
}

selectEffectHikari::~selectEffectHikari() = default;

void selectEffectHikari::_init(const std::shared_ptr<miniKaiwa>& player, int number) {
  parentMC_ = player;
  const int type = main && main->so ? main->so->data["humanType"].toInt() : 0;
  picture_.attach(child<pf::DisplayObjectContainer>("_hontai._nakami"),
                  main && main->bitmapDataMaster ? main->bitmapDataMaster->getHikariHeart(type, number) : nullptr);
  if (MyUtil::xGetRandom(1, 100) >= 80) setScale(scaleX() / 2);
  startPoint = {x(), y()};
  const double dx = offset();
  const double dy = offset();
  endPoint = {startPoint.x + dx, startPoint.y + dy};
  stat = 1;
  fly(endPoint, kFlightSeconds);
}

void selectEffectHikari::gotoDleate(pf::Point to) { fly(to, 1.0); }

// A running tween is stopped and its listener replaced, so a heart redirected by `gotoDleate` has
// one flight left to report. The parts run in sequence: 0.5 s + 0.5 s from `_init`, 1 s + 0.5 s
// from `gotoDleate`.
void selectEffectHikari::fly(pf::Point to, double seconds) {
  auto flight = pf::Tween::to(self(), {.x = to.x, .y = to.y}, seconds, pf::Ease::QuadOut);
  auto fade = pf::Tween::fromTo(self(), {.alpha = 1}, {.alpha = 0}, kFadeSeconds);
  fade->hideAtEnd();
  if (tween_) tween_->stop();
  tween_ = pf::Tween::serial({flight, fade});
  // The handle ends with this heart; the player is held weakly.
  done_ = tween_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) {
    // Without this reference the drop could destroy the heart, its tween and listener included,
    // inside their own callback.
    const auto keep = self();  // the player drops this heart
    if (auto player = parentMC_.lock()) player->deleateHikariMC(this);
  });
  tween_->play();
}
