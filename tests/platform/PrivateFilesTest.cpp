/*
 * Checks reading, writing and timing of files in a temporary folder. Writes go either through
 * writeNow, which returns its result, or through writeAsync, which works on another thread and
 * hands its completion to a delivery function. An Inbox collects those completions, so a test
 * decides when they run: queue the writes, call waitIdle, then run the inbox. The last test
 * delivers to the player's runtime instead.
 */
#include "platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <functional>
#include <vector>

#include "platform/Fixture.h"
#include "platform/TempDir.h"

namespace {

using pf::PrivateFiles;
using Bytes = std::vector<std::uint8_t>;
using Status = PrivateFiles::ReadResult::Status;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string contentOf(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Completions land here and run only when the test says so.
struct Inbox {
  std::mutex m;
  std::vector<std::function<void()>> tasks;
  PrivateFiles::Deliver deliver() {
    // Refers to this Inbox, so it must outlive the PrivateFiles using it. The tests declare it
    // first, which means it is destroyed last.
    return [this](std::function<void()> t) {
      std::lock_guard lock(m);
      tasks.push_back(std::move(t));
    };
  }
  std::size_t run() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(m);
      // Takes the tasks out under the lock and runs them after it is released, so a task may cause
      // another delivery without deadlock. Such a late arrival waits for the next run and is not
      // counted in this one.
      now.swap(tasks);
    }
    for (auto& t : now) t();
    return now.size();
  }
};

TEST(PrivateFiles, ReadsExistenceAndTimesWithNanoseconds) {
  TempDir dir;
  Inbox inbox;
  PrivateFiles files(dir.path(), inbox.deliver());

  EXPECT_FALSE(files.exists("save"));
  EXPECT_EQ(files.read("save").status, Status::Missing);
  EXPECT_FALSE(files.modificationTime("save"));

  ASSERT_TRUE(files.writeNow("save", bytesOf("abc")).ok);
  EXPECT_TRUE(files.exists("save"));
  auto r = files.read("save");
  EXPECT_EQ(r.status, Status::Ok);
  EXPECT_EQ(r.bytes, bytesOf("abc"));

  // The two entries are the access time and the modification time.
  const struct timespec times[2] = {{1'700'000'000, 123'456'789}, {1'700'000'000, 123'456'789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, files.pathOf("save").c_str(), times, 0), 0);
  // Seconds times 1,000,000,000 plus the nanoseconds, so no digit may be lost on the way.
  EXPECT_EQ(files.modificationTime("save"), 1'700'000'000'123'456'789);

  std::filesystem::create_directory(files.pathOf("folder"));
  auto bad = files.read("folder");
  // A path that exists but cannot be read as a file is an error with its errno, not Missing.
  EXPECT_EQ(bad.status, Status::IoError);
  EXPECT_EQ(bad.error, EISDIR);
  EXPECT_TRUE(bad.bytes.empty());
}

TEST(PrivateFiles, AsyncWritesLandInOrderAndReportThroughTheirDelivery) {
  TempDir dir;
  Inbox inbox;
  PrivateFiles files(dir.path(), inbox.deliver());
  std::vector<std::string> reports;
  for (const char* text : {"one", "two", "three"}) {
    files.writeAsync("save", bytesOf(text), [&reports, text](const PrivateFiles::WriteResult& r) {
      reports.push_back(std::string(text) + (r.ok ? " ok" : " failed"));
    });
  }
  // Waits for the writing alone; the completions are still in the inbox afterwards.
  files.waitIdle();
  EXPECT_TRUE(reports.empty());  // nothing runs on the worker thread
  EXPECT_EQ(inbox.run(), 3u);
  EXPECT_EQ(reports, (std::vector<std::string>{"one ok", "two ok", "three ok"}));
  EXPECT_EQ(contentOf(files.pathOf("save")), "three");
  // The temporary name must not be left behind once the writes are done.
  EXPECT_FALSE(std::filesystem::exists(files.pathOf("save.tmp")));
}

TEST(PrivateFiles, AFailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  Inbox inbox;
  PrivateFiles files(dir.path(), inbox.deliver());
  ASSERT_TRUE(files.writeNow("save", bytesOf("old")).ok);
  // A directory holds the temporary name, so opening it for writing fails with EISDIR before the
  // real file is touched.
  std::filesystem::create_directory(files.pathOf("save.tmp"));  // the temporary file cannot be made

  PrivateFiles::WriteResult now = files.writeNow("save", bytesOf("new"));
  EXPECT_FALSE(now.ok);
  EXPECT_EQ(now.error, EISDIR);
  EXPECT_NE(now.message.find("save"), std::string::npos);

  std::optional<PrivateFiles::WriteResult> later;
  files.writeAsync("save", bytesOf("new"), [&](const PrivateFiles::WriteResult& r) { later = r; });
  files.waitIdle();
  inbox.run();
  // The failure has to reach the callback too, or later would still be empty.
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->ok);
  EXPECT_EQ(contentOf(files.pathOf("save")), "old");
}

TEST(PrivateFiles, AWriteNowLandsAfterEveryQueuedWrite) {
  TempDir dir;
  Inbox inbox;
  PrivateFiles files(dir.path(), inbox.deliver());
  // At 8 and 4 MiB these writes are likely to be still under way when writeNow is called. If it
  // did not wait for them, one could land afterwards and replace its content.
  files.writeAsync("save", Bytes(8u << 20, 'a'), {});
  files.writeAsync("save", Bytes(4u << 20, 'b'), {});
  ASSERT_TRUE(files.writeNow("save", bytesOf("now")).ok);
  EXPECT_EQ(contentOf(files.pathOf("save")), "now");
}

class PrivateFilesOnRuntime : public PlayerTest {};

TEST_F(PrivateFilesOnRuntime, CompletionsArriveBetweenFrames) {
  TempDir dir;
  PrivateFiles files(dir.path(), pf::postToRuntime());
  bool done = false;
  files.writeAsync("save", bytesOf("x"), [&](const PrivateFiles::WriteResult& r) { done = r.ok; });
  files.waitIdle();
  pf::runtime().step();
  // The write has finished, yet a step alone does not run the completion; dispatchPending does,
  // and returns how many it ran.
  EXPECT_FALSE(done);
  EXPECT_EQ(pf::runtime().dispatchPending(), 1);
  EXPECT_TRUE(done);
}

}  // namespace
