// A writer process is killed at random instants during a loop of flushes; every reopening must
// find the data of a flush that completed (or of one that was under way), never less, never
// damaged.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "core/MyFileObject.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/SaveFixtures.h"
#include "platform/TempDir.h"

namespace {

using pf::Value;

struct Report {
  char kind;  // 'S' a write of n started, 'C' it completed
  int n;
};

Value saveNumber(int n) {
  Value d = fixtures::firstRunSave();
  d["n"] = n;
  d["check"] = Value::filledList(64, n);
  return d;
}

[[noreturn]] void runWriter(const std::filesystem::path& dir, int out) {
  ::alarm(30);  // never outlive a parent that failed to end this process
  auto send = [out](char kind, int n) {
    Report r{kind, n};
    if (::write(out, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(3);
  };
  pf::runtime().resetForTest();
  auto clock = std::make_shared<pf::ManualClock>();
  pf::runtime().setClock(clock);
  MyFileObject::resetForTest(std::make_shared<pf::PrivateFiles>(dir, pf::postToRuntime()));
  auto so = MyFileObject::getLocal("dov");
  for (int n = so->data["n"].toInt() + 1;; ++n) {
    so->data = saveNumber(n);
    send('S', n);
    if (n % 4 == 0) {
      if (!so->flushNow()) ::_exit(4);
    } else {
      if (!so->flush()) ::_exit(5);
      while (so->myPhase() != MyFileObject::COMPLETE) {
        pf::runtime().dispatchPending();
        if (so->myPhase() == MyFileObject::IDLE) ::_exit(6);  // the write failed
      }
    }
    send('C', n);
    clock->advance(7'000);  // reserve copies run beside the flushes
    pf::runtime().step();
  }
}

TEST(MyFileObjectCrash, AKilledWriterLeavesTheDataOfACompletedFlush) {
  TempDir dir;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> pause(0, 25'000);  // microseconds
  int baseline = 0;
  int writesSeen = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipefd[0]);
      runWriter(dir.path(), pipefd[1]);
    }
    ::close(pipefd[1]);
    int started = baseline, completed = baseline;
    Report r{};
    // The writer is in its loop once it reports the first write; it dies some time after.
    ASSERT_EQ(::read(pipefd[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
    started = r.n;
    ::usleep(static_cast<useconds_t>(pause(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;

    while (::read(pipefd[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
      (r.kind == 'S' ? started : completed) = r.n;
      writesSeen += r.kind == 'C';
    }
    ::close(pipefd[0]);

    auto files = std::make_shared<pf::PrivateFiles>(dir.path(), pf::postToRuntime());
    MyFileObject::resetForTest(files);
    auto so = MyFileObject::getLocal("dov");
    const int n = so->data["n"].toInt();
    EXPECT_GE(n, completed);
    EXPECT_LE(n, started);
    if (n > 0) {
      EXPECT_EQ(so->primaryLoadFlg(), 1);
      EXPECT_EQ(so->data, saveNumber(n));
    }
    baseline = n;
    MyFileObject::resetForTest(nullptr);  // no thread may be left at the next fork
  }
  EXPECT_GT(writesSeen, 0);
  pf::runtime().resetForTest();
}

}  // namespace
