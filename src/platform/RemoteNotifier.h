#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Event.h"

namespace pf {

// The application's descriptor as text (the phone's packaging manifest). This desktop has
// none: empty unless a test sets one.
std::string appDescriptor();
void setAppDescriptor(std::string text);

class RemoteNotificationEvent : public Event {
 public:
  static inline const std::string TOKEN = "token";
  static inline const std::string NOTIFICATION = "notification";
  RemoteNotificationEvent(std::string type, std::string text) : Event(std::move(type)), tokenId(std::move(text)) {}
  std::string tokenId;  // TOKEN: the device token
};

class StatusEvent : public Event {
 public:
  static inline const std::string STATUS = "status";
  StatusEvent(std::string c, std::string l) : Event(STATUS), code(std::move(c)), level(std::move(l)) {}
  std::string code;
  std::string level;
};

struct SubscribeOptions {};

// Remote notifications. This desktop has none: no styles are supported and subscribing sends
// nothing, unless a test scripts the platform. A subscribed notifier is held by the platform
// for the rest of the run, with its listeners and the subscriber given, as a phone's system
// holds it.
class RemoteNotifier : public EventDispatcher {
 public:
  struct Script {
    std::string styles;                // supported styles as text ("" : none)
    std::optional<std::string> token;  // sent (through the event pump) on subscribe
  };

  static std::shared_ptr<RemoteNotifier> create();
  // The styles this device supports, as text; empty where there are no remote notifications.
  static std::string supportedNotificationStyles();
  void subscribe(const SubscribeOptions& options = {}, std::shared_ptr<void> subscriber = nullptr);

  // For tests: what the platform does; `resetForTest` also lets go of every subscribed notifier.
  static void setScript(Script script);
  static void resetForTest();
};

}  // namespace pf
