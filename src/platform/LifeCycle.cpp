/*
 * Turns reports from a windowing back end into events, and keeps the quit and keep-awake settings.
 * A hidden or focus report stores its new value before the event goes out, so a listener that asks
 * the object sees the state just announced.
 */
#include "platform/LifeCycle.h"

#include <memory>

#include "platform/Runtime.h"

namespace pf {

LifeCycle& LifeCycle::instance() {
  // Owned by a shared pointer like any dispatcher, and never destroyed (as the runtime).
  static const auto* holder = new std::shared_ptr<LifeCycle>(new LifeCycle());
  return **holder;
}

void LifeCycle::send(const std::string& type) {
  runtime().guarded([&] {
    Event e(type);
    dispatchEvent(e);
  });
}

void LifeCycle::reportHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  send(hidden ? WINDOW_HIDDEN : WINDOW_SHOWN);
}

void LifeCycle::reportFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  send(focused ? FOCUS_GAINED : FOCUS_LOST);
}

void LifeCycle::reportQuitRequest() {
  if (quitting_) return;
  // Listeners run before quitting() turns true; a repeated request after that returns above
  // without a second event.
  send(QUIT_REQUESTED);
  quit();
}

void LifeCycle::setKeepAwakeHook(std::function<void(bool)> hook) {
  keepAwakeHook_ = std::move(hook);
  // A setting made before the hook existed reaches it here.
  if (keepAwakeHook_) keepAwakeHook_(keepAwake_);
}

void LifeCycle::setKeepAwake(bool on) {
  if (on == keepAwake_) return;
  keepAwake_ = on;
  if (keepAwakeHook_) keepAwakeHook_(on);
}

void LifeCycle::resetForTest() {
  removeAllEventListeners();
  hidden_ = false;
  focused_ = true;
  quitting_ = false;
  keepAwake_ = false;
  keepAwakeHook_ = nullptr;
}

}  // namespace pf
