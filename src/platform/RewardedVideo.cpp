/*
 * Chooses between an installed factory and the local network, and queues a network's reports on
 * the runtime.
 */
#include "platform/RewardedVideo.h"

#include "platform/LocalVideoNetwork.h"
#include "platform/Runtime.h"

namespace pf {

namespace {

RewardedVideoNetwork::Factory& factory() {
  static RewardedVideoNetwork::Factory f;
  return f;
}

}  // namespace

std::shared_ptr<RewardedVideoNetwork> RewardedVideoNetwork::create(const std::vector<std::string>& appKeys) {
  if (factory()) return factory()(appKeys);
  return LocalVideoNetwork::create(appKeys);
}

void RewardedVideoNetwork::setFactory(Factory f) { factory() = std::move(f); }

void RewardedVideoNetwork::deliver(std::shared_ptr<Event> report) {
  // A weak reference, so a queued report does not keep the network alive; if it is gone by then,
  // the report is dropped.
  std::weak_ptr<EventDispatcher> weak = weak_from_this();
  runtime().post([weak, report] {
    if (auto self = weak.lock()) self->dispatchEvent(*report);
  });
}

}  // namespace pf
