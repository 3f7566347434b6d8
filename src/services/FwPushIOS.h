#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ServiceApi.h"
#include "platform/Event.h"
#include "platform/RemoteNotifier.h"

namespace pf {
class URLLoader;
}

// Push registration: reads the notification environment from the app descriptor, subscribes
// the device for remote notifications and sends the device token to the push host. Made by
// `create`; once subscribed, the platform holds the object with its notifier, so the token
// finds it after the caller has let go. Without an environment in the descriptor (this desktop has no
// descriptor) it notes "ERROR:app.xml" and never subscribes.
class FwPushIOS : public IFFwPushIOS, public std::enable_shared_from_this<FwPushIOS> {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Where the log lines go; nothing by default.
  using LogSink = std::function<void(const std::string&)>;

  static std::shared_ptr<FwPushIOS> create(std::string appId, std::string clientId, std::string domain,
                                           LogSink log = {});
  FwPushIOS(Key, std::string appId, std::string clientId, std::string domain, LogSink log);
  ~FwPushIOS() override;

  // Subscribes, at most once a minute per object.
  void _regist() override;

  const std::string app_id;
  const std::string client_id;
  const std::string domain;
  std::string apn_div;  // "production" or "development"; empty when the descriptor names none
  LogSink log;
  pf::SubscribeOptions subscribeOptions;
  std::shared_ptr<pf::RemoteNotifier> remoteNot;
  int64_t now = 0;
  int64_t regDate = 0;  // Unix seconds of the last registration

 private:
  void append(const std::string& line) const;
  void listen();
  void tokenHandler(const pf::RemoteNotificationEvent& e);

  std::shared_ptr<pf::URLLoader> loader_;
  pf::ListenerGroup requestHooks_;
};
