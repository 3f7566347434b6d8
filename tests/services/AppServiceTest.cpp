// The loopback app service itself: it stops at any moment of its life.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "AppService.h"

namespace {

// Ends the test program with a message when the guarded block has not finished in time (a
// hang would otherwise stall the whole run).
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock<std::mutex> lock(m_);
          if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
            std::fputs("AppService: stop did not return in time\n", stderr);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// The status of one GET of the review page, -1 without a reply.
int statusOf(const appservice::AppService& service) {
  httplib::Client client("127.0.0.1", service.port());
  client.set_read_timeout(10, 0);
  auto reply = client.Get("/api_v1/review.php?app_id=102");
  return reply ? reply->status : -1;
}

TEST(AppService, StopsAtAnyMomentAndServesAfterARestart) {
  Watchdog dog(std::chrono::seconds(30));
  appservice::AppService service;
  service.stop();  // never started
  for (int round = 0; round < 200; ++round) {
    ASSERT_GT(service.start(), 0);
    service.stop();  // before the listen thread has run, often
  }
  service.stop();  // twice
  ASSERT_GT(service.start(), 0);
  EXPECT_EQ(statusOf(service), 200);
  appservice::Reply held;
  held.holdMs = 60000;
  service.script("/api_v1/review.php", held);
  int heldStatus = 0;
  std::thread asker([&] { heldStatus = statusOf(service); });
  for (int i = 0; i < 500 && service.requests().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  service.stop();  // answers the held request at once
  asker.join();
  EXPECT_EQ(heldStatus, 503);
}

}  // namespace
