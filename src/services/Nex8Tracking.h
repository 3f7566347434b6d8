#pragma once

#include "core/ServiceApi.h"

// The install-tracking hook: inert by design.
class Nex8Tracking : public IFNex8Tracking {
 public:
  Nex8Tracking(int id, std::string hostName) : appID(id), host(std::move(hostName)) {}
  const int appID;
  const std::string host;
};
