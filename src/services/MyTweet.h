#pragma once

#include <string>

#include "core/ServiceApi.h"

// The share service. Until the share extensions are wired, sharing does nothing.
class MyTweet : public IFMyTweet {
 public:
  MyTweet(std::string hostName, std::string title, std::string prefix)
      : host(std::move(hostName)), appName(std::move(title)), appPrefix(std::move(prefix)) {}
  void _send_for_image(const std::string&, pf::BitmapDataPtr) override {}

  const std::string host;
  const std::string appName;
  const std::string appPrefix;
};
