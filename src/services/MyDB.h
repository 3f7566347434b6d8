#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/ServiceApi.h"
#include "platform/Event.h"

namespace pf {
class URLLoader;
}

// The install report: one GET to the app-service host per start until one completes, which
// sets `install` to 1 (flushed). A failed report changes nothing, so the next start tries
// again with a new random number.
class MyDB : public IFMyDB {
 public:
  // The reply is not read; a longer one fails the report.
  static constexpr std::size_t kReplyCap = 16 * 1024;

  MyDB();
  ~MyDB() override;
  void _install(const std::string& domain, const std::string& appName, MyFileObject& store, int os) override;

  MyFileObject* so = nullptr;
  std::shared_ptr<pf::URLLoader> myLoader;

 private:
  void _complete();
  void _error();
  void release();

  pf::ListenerGroup listeners_;
};
