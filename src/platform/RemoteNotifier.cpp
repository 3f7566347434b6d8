/*
 * Stands in for a phone's notification service, playing back a script kept with the descriptor and
 * the subscriptions in function-local statics. Subscribing stores the notifier in a list that
 * outlives its callers and, if the script holds a token, posts a `TOKEN` event to the runtime.
 */
#include "platform/RemoteNotifier.h"

#include <algorithm>
#include <vector>

#include "platform/Runtime.h"

namespace pf {

namespace {

std::string& descriptor() {
  static std::string d;
  return d;
}

RemoteNotifier::Script& script() {
  static RemoteNotifier::Script s;
  return s;
}

struct Held {
  std::shared_ptr<RemoteNotifier> notifier;
  std::shared_ptr<void> subscriber;
};

// Never destroyed: what the platform holds stays reachable until the process ends.
std::vector<Held>& subscribed() {
  static auto* held = new std::vector<Held>();
  return *held;
}

}  // namespace

std::string appDescriptor() { return descriptor(); }
void setAppDescriptor(std::string text) { descriptor() = std::move(text); }

std::shared_ptr<RemoteNotifier> RemoteNotifier::create() { return std::make_shared<RemoteNotifier>(); }

std::string RemoteNotifier::supportedNotificationStyles() { return script().styles; }

void RemoteNotifier::subscribe(const SubscribeOptions&, std::shared_ptr<void> subscriber) {
  auto self = std::static_pointer_cast<RemoteNotifier>(shared_from_this());
  auto& held = subscribed();
  auto it = std::find_if(held.begin(), held.end(), [&](const Held& h) { return h.notifier == self; });
  // One entry per notifier: subscribing again adds none, and a null subscriber leaves the one
  // already held in place.
  if (it == held.end()) {
    held.push_back({self, std::move(subscriber)});
  } else if (subscriber) {
    it->subscriber = std::move(subscriber);
  }
  if (!script().token) return;
  // The task owns the notifier and a copy of the token, so a later `setScript` or `resetForTest`
  // cannot invalidate either before it runs.
  runtime().post([self, token = *script().token] {
    RemoteNotificationEvent e(RemoteNotificationEvent::TOKEN, token);
    self->dispatchEvent(e);
  });
}

void RemoteNotifier::setScript(Script s) { script() = std::move(s); }

void RemoteNotifier::resetForTest() {
  for (auto& h : subscribed()) h.notifier->removeAllEventListeners();
  subscribed().clear();
  script() = {};
  descriptor().clear();
}

}  // namespace pf
