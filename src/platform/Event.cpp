#include "platform/Event.h"

#include <algorithm>

#include "platform/DisplayObject.h"
#include "platform/Runtime.h"

namespace pf {

DisplayObject* Event::targetObject() const { return dynamic_cast<DisplayObject*>(target_); }
DisplayObject* Event::currentTargetObject() const { return dynamic_cast<DisplayObject*>(currentTarget_); }

EventDispatcher::EventDispatcher() : listeners_(std::make_shared<detail::ListenerList>()) {}

EventDispatcher::~EventDispatcher() {
  // Handles may outlive the dispatcher; they must find their entries inactive.
  for (auto& e : *listeners_) {
    e->active = false;
    e->owner = nullptr;
  }
}

Listener EventDispatcher::addEventListener(const std::string& type, Handler handler) {
  auto entry = std::make_shared<detail::ListenerEntry>();
  entry->type = type;
  entry->handler = std::move(handler);
  entry->owner = this;
  listeners_->push_back(entry);
  if (type == Event::ENTER_FRAME) {
    Runtime::instance().addFrameListener(entry);
  }
  return Listener(entry, listeners_);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  return std::any_of(listeners_->begin(), listeners_->end(),
                     [&](const auto& e) { return e->active && e->type == type; });
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& e : *listeners_) e->active = false;
  listeners_->clear();
}

void EventDispatcher::bubblePath(std::vector<std::shared_ptr<EventDispatcher>>&) {}

void EventDispatcher::invoke(Event& event) {
  // Snapshot: listeners added during the dispatch wait for the next one; removed ones are skipped.
  std::vector<std::shared_ptr<detail::ListenerEntry>> snapshot;
  for (const auto& e : *listeners_) {
    if (e->active && e->type == event.type()) snapshot.push_back(e);
  }
  event.currentTarget_ = this;
  for (const auto& e : snapshot) {
    if (!e->active) continue;
    e->handler(event);
    if (event.stoppedImmediate_) break;
  }
}

bool EventDispatcher::dispatchEvent(Event& event) {
  event.target_ = this;
  event.stopped_ = event.stoppedImmediate_ = false;
  // Keep every dispatcher on the path alive until the dispatch ends, so a handler may remove
  // or destroy elements on it.
  std::vector<std::shared_ptr<EventDispatcher>> path;
  std::shared_ptr<EventDispatcher> keepSelf = weak_from_this().lock();
  if (event.bubbles()) bubblePath(path);

  invoke(event);
  for (const auto& d : path) {
    if (event.stopped_) break;
    d->invoke(event);
  }
  event.currentTarget_ = nullptr;
  return true;
}

}  // namespace pf
