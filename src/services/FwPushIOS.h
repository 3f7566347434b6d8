#pragma once

#include <string>

#include "core/ServiceApi.h"

// Push registration; this platform has no remote notifications, so it registers nothing.
class FwPushIOS : public IFFwPushIOS {
 public:
  FwPushIOS(std::string appId, std::string clientId, std::string domain)
      : push_app_id(std::move(appId)), push_client_id(std::move(clientId)), push_domain(std::move(domain)) {}
  void _regist() override {}

  const std::string push_app_id;
  const std::string push_client_id;
  const std::string push_domain;
};
