#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

class Main;
class MyFileObject;
namespace pf {
class Timer;
class URLLoader;
}  // namespace pf

// The ad-link exception list: fragments of addresses that a banner page may open inside its
// own view. Fetched once per run from the app-service host into the store "ng_ad_string"
// (key `ngArray`), which is never flushed, so every run starts with an empty list. A failed
// attempt is tried again on each 15 s tick until one reply arrives.
class AD_NG {
 public:
  static constexpr int64_t kTimeoutMillis = 10'000;
  static constexpr int64_t kRetryMillis = 15'000;

  AD_NG(const std::string& host, Main& owner);
  ~AD_NG();

  // One attempt: a GET of the list with a fresh cache-buster, given 10 s.
  void check_start();
  // The list as it stands (empty until a reply arrived).
  std::vector<std::string> get_ng_list() const;

  Main& main;
  const std::string url;
  std::shared_ptr<MyFileObject> so;
  std::shared_ptr<pf::URLLoader> myLoader;
  std::shared_ptr<pf::Timer> timeout_timer;
  std::shared_ptr<pf::Timer> send_timer;

 private:
  void _complete();
  void _error();
  void unhookAttempt();

  pf::ListenerGroup loaderHooks_;
  pf::Listener timeoutHook_;
  pf::Listener retryHook_;
};
