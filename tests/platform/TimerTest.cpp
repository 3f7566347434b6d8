/*
 * Checks when one-shot and repeating timers tick, using a clock that moves only when a test moves
 * it. The timer() helper builds a timer whose events are written as strings to one shared list. A
 * test starts the timer, at() sets the run time and dispatches whatever has fallen due, and the
 * list then shows which ticks fired and in what order.
 */
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "Fixture.h"

namespace {

class TimerTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    pf::runtime().setClock(clock);
  }
  // Records "<name>:<count>" for every tick and "<name>:done" for the completion.
  std::shared_ptr<pf::Timer> timer(const std::string& name, int64_t delay, int repeat) {
    auto t = std::make_shared<pf::Timer>(delay, repeat);
    // The listener holds a plain pointer, because a shared one stored inside the timer would keep
    // the timer alive and b.reset() could no longer destroy it.
    auto* raw = t.get();
    t->addEventListener(pf::TimerEvent::TIMER, [this, name, raw](pf::Event&) {
       seen.push_back(name + ":" + std::to_string(raw->currentCount()));
     }).release();
    t->addEventListener(pf::TimerEvent::TIMER_COMPLETE, [this, name](pf::Event&) { seen.push_back(name + ":done"); })
        .release();
    return t;
  }
  void at(int64_t ms) {
    clock->setRun(ms);
    pf::runtime().dispatchPending();
  }

  std::shared_ptr<pf::ManualClock> clock = std::make_shared<pf::ManualClock>(1'700'000'000'000, 0);
  std::vector<std::string> seen;
};

TEST_F(TimerTest, OneShotFiresOnceWhenDueEvenWithoutFrames) {
  pf::runtime().setFrameRate(0);
  auto t = timer("t", 3000, 1);
  t->start();
  at(2999);
  EXPECT_TRUE(seen.empty());
  at(3000);
  EXPECT_EQ(seen, (std::vector<std::string>{"t:1", "t:done"}));
  EXPECT_FALSE(t->running());
  at(60000);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TimerTest, AJumpFiresEveryTickItSkippedInDueOrder) {
  auto a = timer("a", 1000, 0);
  auto b = timer("b", 1500, 2);
  a->start();
  b->start();
  // a is due at each full 1000 and b at 1500 and 3000, so at 3000 a:3 comes before b:2.
  at(5000);
  // Ticks due together fire in the order their timers started.
  EXPECT_EQ(seen, (std::vector<std::string>{"a:1", "b:1", "a:2", "a:3", "b:2", "b:done", "a:4", "a:5"}));
  EXPECT_TRUE(a->running());
  EXPECT_EQ(a->due(), 6000);
}

TEST_F(TimerTest, StopKeepsTheCountResetClearsItAndStartWaitsAFullDelay) {
  auto t = timer("t", 1000, 0);
  t->start();
  at(2500);
  t->stop();
  at(9000);
  EXPECT_EQ(t->currentCount(), 2);
  t->start();  // due a whole delay from now
  at(9999);
  EXPECT_EQ(t->currentCount(), 2);
  at(10000);
  EXPECT_EQ(t->currentCount(), 3);
  t->reset();
  EXPECT_EQ(t->currentCount(), 0);
  EXPECT_FALSE(t->running());
}

TEST_F(TimerTest, ATickMayStopOrDestroyTimers) {
  auto a = timer("a", 1000, 0);
  auto b = timer("b", 1000, 0);
  a->addEventListener(pf::TimerEvent::TIMER, [&](pf::Event&) { b.reset(); }).release();
  a->start();
  b->start();
  at(1000);  // b was due with a, but a's tick destroyed it first
  EXPECT_EQ(seen, (std::vector<std::string>{"a:1"}));
  a->addEventListener(pf::TimerEvent::TIMER, [&](pf::Event&) { a->stop(); }).release();
  // The ticks at 2000, 3000, 4000 and 5000 are all overdue now, but the stop during the first
  // drops the rest.
  at(5000);
  EXPECT_EQ(seen, (std::vector<std::string>{"a:1", "a:2"}));
}

}  // namespace
