/*
 * Runs a numbered timeline on top of a sprite. The gotos, the single steps and advance() all end
 * in enter(), which clamps the frame and runs its actions and script, while playing_ only decides
 * whether advance() moves at all. Callbacks may change or release the clip that runs them, so they
 * are called from copies with the owner kept alive.
 */
#include "platform/MovieClip.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace pf {

// At least one frame exists, so index current_ - 1 is valid from the start. A one-frame clip
// begins stopped.
MovieClip::MovieClip(int totalFrames)
    : total_(std::max(1, totalFrames)), playing_(total_ > 1),
      timeline_(static_cast<std::size_t>(total_)), scripts_(static_cast<std::size_t>(total_)) {
  Runtime::instance().registerClip(this);
}

MovieClip::~MovieClip() { Runtime::instance().unregisterClip(this); }

void MovieClip::setTotalFrames(int n) {
  total_ = std::max(1, n);
  // Shrinking discards the actions and scripts of the frames cut off; growing adds empty ones.
  // Moving current_ back into range runs no actions.
  timeline_.resize(static_cast<std::size_t>(total_));
  scripts_.resize(static_cast<std::size_t>(total_));
  current_ = std::min(current_, total_);
}

void MovieClip::gotoAndPlay(int frame) {
  playing_ = true;
  enter(frame);
}

void MovieClip::gotoAndStop(int frame) {
  playing_ = false;
  enter(frame);
}

void MovieClip::playFrom(int frame) {
  gotoAndStop(frame);
  // Set after the goto, so a stop() among the frame's own actions is overridden.
  playing_ = true;
}

void MovieClip::nextFrame() { gotoAndStop(std::min(current_ + 1, total_)); }
void MovieClip::prevFrame() { gotoAndStop(std::max(current_ - 1, 1)); }

void MovieClip::addFrameScript(int frame, Action script) {
  if (frame < 1 || frame > total_) return;
  scripts_[static_cast<std::size_t>(frame - 1)] = std::move(script);
}

void MovieClip::addTimelineAction(int frame, Action action) {
  if (frame < 1 || frame > total_ || !action) return;
  timeline_[static_cast<std::size_t>(frame - 1)].push_back(std::move(action));
}

void MovieClip::advance() {
  if (!playing_ || total_ <= 1) return;
  // With 10 frames, frame 9 leads to 10 and frame 10 leads to 1.
  enter(current_ >= total_ ? 1 : current_ + 1);
}

void MovieClip::enter(int frame) {
  current_ = std::clamp(frame, 1, total_);
  const auto index = static_cast<std::size_t>(current_ - 1);
  if (timeline_[index].empty() && !scripts_[index]) return;
  // An action may remove this clip from its last owner, or replace actions of this frame.
  const std::shared_ptr<EventDispatcher> keep = weak_from_this().lock();
  // The index stays fixed: if an action jumps to another frame, that frame runs nested, then the
  // remaining actions and this frame's script follow.
  const auto actions = timeline_[index];
  for (const auto& a : actions) a();
  if (const Action script = scripts_[index]) script();
}

void MovieClip::setOperation(std::string name, Operation op) {
  auto it = std::find_if(operations_.begin(), operations_.end(), [&](const auto& o) { return o.first == name; });
  if (!op) {
    if (it != operations_.end()) operations_.erase(it);
    return;
  }
  if (it != operations_.end()) {
    it->second = std::move(op);
  } else {
    operations_.emplace_back(std::move(name), std::move(op));
  }
}

bool MovieClip::callOperation(std::string_view name) {
  for (DisplayObject* at = this; at; at = at->parent()) {
    // Ancestors that are not movie clips are passed over, not treated as the end of the search.
    auto* clip = dynamic_cast<MovieClip*>(at);
    if (!clip) continue;
    for (const auto& [opName, op] : clip->operations_) {
      if (opName != name) continue;
      // The operation may remove or replace its owner, or itself.
      const std::shared_ptr<EventDispatcher> keep = clip->weak_from_this().lock();
      const Operation run = op;
      run();
      return true;
    }
  }
  return false;
}

}  // namespace pf
