#pragma once

#include "core/ServiceApi.h"

// The install report. Until the HTTP client is wired, no request is sent, so `install` stays 0
// and the report is tried again at the next start.
class MyDB : public IFMyDB {
 public:
  void _install(const std::string&, const std::string&, MyFileObject&, int) override {}
};
