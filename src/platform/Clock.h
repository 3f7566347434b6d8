#pragma once

#include <chrono>
#include <cstdint>

namespace pf {

// The two clocks every rule reads: the wall clock (Unix milliseconds) and the run timer
// (milliseconds since the program started). Injected so tests can step time exactly.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t wallMillis() const = 0;
  virtual int64_t runMillis() const = 0;
  int64_t unixSeconds() const { return wallMillis() / 1000; }
};

class SystemClock : public Clock {
 public:
  SystemClock() : start_(std::chrono::steady_clock::now()) {}
  int64_t wallMillis() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  int64_t runMillis() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when told to.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t wallMillis = 1'700'000'000'000, int64_t runMillis = 0)
      : wall_(wallMillis), run_(runMillis) {}
  int64_t wallMillis() const override { return wall_; }
  int64_t runMillis() const override { return run_; }
  void advance(int64_t ms) {
    wall_ += ms;
    run_ += ms;
  }
  void setWall(int64_t ms) { wall_ = ms; }
  void setRun(int64_t ms) { run_ = ms; }

 private:
  int64_t wall_;
  int64_t run_;
};

}  // namespace pf
