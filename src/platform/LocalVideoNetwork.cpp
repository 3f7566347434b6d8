/*
 * Plays a sample clip as a stage overlay and reports it through the events of a rewarded-video
 * network. play() creates the clip, adds the overlay and listens for ENTER_FRAME; step() then
 * moves the clip until its last frame, or a press and release on the close button, leads to end().
 * The clip pointer doubles as the playing state: the drawing, input and frame methods do nothing
 * while it is null.
 */
#include "platform/LocalVideoNetwork.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

#include "platform/ArtLibrary.h"
#include "platform/DisplayWalk.h"
#include "platform/Runtime.h"
#include "platform/TextField.h"

namespace pf {

namespace {

bool isAppKey(const std::string& key) {
  if (key.size() != 24) return false;
  for (const char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

LocalVideoNetwork::LocalVideoNetwork(std::vector<std::string> appKeys) : keys_(std::move(appKeys)) {
  // Exactly two keys are needed; the message below counts them from 1, so keys_[0] is reported as
  // app key 1.
  if (keys_.size() != 2) throw std::invalid_argument("the local video network takes two app keys");
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    // The key itself stays out of the message.
    if (!isAppKey(keys_[i])) {
      throw std::invalid_argument("app key " + std::to_string(i + 1) + " is not 24 lower-case hex digits");
    }
  }
}

LocalVideoNetwork::~LocalVideoNetwork() {
  // The weak pointer yields null when nothing was ever played or the stage is already gone.
  if (auto stage = stage_.lock()) stage->removeOverlay(this);
}

std::shared_ptr<LocalVideoNetwork> LocalVideoNetwork::create(const std::vector<std::string>& appKeys) {
  auto network = std::make_shared<LocalVideoNetwork>(appKeys);
  network->deliver(std::make_shared<Event>(PLAYABLE));
  return network;
}

bool LocalVideoNetwork::play(const VideoPlayConfig& config) {
  if (playing()) return false;
  // Setting clip_ makes playing() true. If creation fails it stays null, so the refusal leaves no
  // overlay, listener or event behind.
  clip_ = ArtLibrary::shared().createClip("LocalVideoAd");
  if (!clip_) {
    std::cerr << "local video: the art has no clip LocalVideoAd; nothing plays\n";
    return false;
  }
  muted_ = !config.soundEnabled;
  // A stopped clip ignores advance(), so step() alone sets the pace.
  clip_->gotoAndStop(1);
  showCountdown();
  closePressed_ = false;
  Stage& stage = runtime().stage();
  stage_ = runtime().stagePtr();
  // Sharing ownership with the stage requires that this object is already held by a shared
  // pointer, as create() arranges.
  stage.addOverlay(std::static_pointer_cast<LocalVideoNetwork>(shared_from_this()), Stage::kNativeLayer);
  frames_ = addEventListener(Event::ENTER_FRAME, [this](Event&) { step(); });
  deliver(std::make_shared<Event>(STARTED));
  return true;
}

// One frame of the sample each display frame; its last frame ends the play.
void LocalVideoNetwork::step() {
  if (!clip_) return;
  clip_->nextFrame();
  showCountdown();
  if (clip_->currentFrame() >= kFrames) end();
}

void LocalVideoNetwork::showCountdown() {
  auto count = clip_->child<TextField>("count_txt");
  if (!count) return;
  const double rate = runtime().frameRate() > 0 ? runtime().frameRate() : 24;
  // Rounds up, so a started second still counts. At 24 fps, frame 1 gives 359 / 24 = 14.96, shown
  // as 15; frame 336 gives 1 and frame 360 gives 0.
  const int left = static_cast<int>(std::ceil((kFrames - clip_->currentFrame()) / rate));
  count->setText("あと" + std::to_string(left) + "秒");
}

void LocalVideoNetwork::end() {
  const double rate = runtime().frameRate() > 0 ? runtime().frameRate() : 24;
  // Taken before the clip is released below. Closing on frame 120 at 24 fps reports 5 seconds.
  const double watched = clip_->currentFrame() / rate;
  frames_.reset();
  clip_.reset();
  closePressed_ = false;
  if (auto stage = stage_.lock()) stage->removeOverlay(this);
  // By now clip_ is null and the overlay is removed, so playing() is false when these events go
  // out.
  deliver(std::make_shared<VideoViewedEvent>(VIEWED, watched, kLengthSeconds));
  deliver(std::make_shared<VideoFinishedEvent>(FINISHED, false));
  deliver(std::make_shared<Event>(PLAYABLE));
}

// Drawing and input ---------------------------------------------------------------------------

void LocalVideoNetwork::drawOverlay(DrawContext& ctx) {
  if (!clip_) return;
  DrawState base;
  base.clip = kUnclipped.intersection(ctx.visibleArea());
  drawTree(*clip_, ctx, base);
}

bool LocalVideoNetwork::overlayCoversOpaquely(const Rect& area) {
  if (!clip_) return false;
  DrawState base;
  base.clip = kUnclipped;
  return treeCoversOpaquely(*clip_, base, area);
}

bool LocalVideoNetwork::onClose(Point p) const {
  auto close = clip_ ? clip_->getChildByName("close_btn") : nullptr;
  return close && close->visible() && close->hitTestPoint(p.x, p.y, true);
}

bool LocalVideoNetwork::overlayPress(Point p) {
  if (!clip_) return false;
  // Remembers where the press began; overlayRelease() needs both ends of the click on the button.
  closePressed_ = onClose(p);
  return true;  // every press while it plays
}

void LocalVideoNetwork::overlayRelease(Point p) {
  const bool close = closePressed_ && onClose(p);
  closePressed_ = false;
  if (close) end();
}

}  // namespace pf
