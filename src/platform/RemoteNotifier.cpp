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

// Never destroyed: what the platform holds stays reachable until the process ends.
std::vector<std::shared_ptr<RemoteNotifier>>& subscribed() {
  static auto* held = new std::vector<std::shared_ptr<RemoteNotifier>>();
  return *held;
}

}  // namespace

std::string appDescriptor() { return descriptor(); }
void setAppDescriptor(std::string text) { descriptor() = std::move(text); }

std::shared_ptr<RemoteNotifier> RemoteNotifier::create() { return std::make_shared<RemoteNotifier>(); }

std::string RemoteNotifier::supportedNotificationStyles() { return script().styles; }

void RemoteNotifier::subscribe(const SubscribeOptions&) {
  auto self = std::static_pointer_cast<RemoteNotifier>(shared_from_this());
  auto& held = subscribed();
  if (std::find(held.begin(), held.end(), self) == held.end()) held.push_back(self);
  if (!script().token) return;
  runtime().post([self, token = *script().token] {
    RemoteNotificationEvent e(RemoteNotificationEvent::TOKEN, token);
    self->dispatchEvent(e);
  });
}

void RemoteNotifier::setScript(Script s) { script() = std::move(s); }

void RemoteNotifier::resetForTest() {
  for (auto& n : subscribed()) n->removeAllEventListeners();
  subscribed().clear();
  script() = {};
  descriptor().clear();
}

}  // namespace pf
