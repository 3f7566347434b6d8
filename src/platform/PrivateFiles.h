#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Runtime.h"

namespace pf {

// The app's private files: one folder of small files addressed by name.
//
// Reads are synchronous. Writes replace a whole file atomically (a temporary file in the same
// folder, flushed to the disk, renamed over the old one, then the folder flushed), so a file is
// always either its old or its new content, whenever the process dies. Asynchronous writes run
// in order on one worker thread; their completion is handed to the `Deliver` function given at
// construction, which the program points at `runtime().post` so that it runs on the main
// thread between frames.
class PrivateFiles {
 public:
  using Deliver = std::function<void(std::function<void()>)>;

  struct ReadResult {
    enum class Status { Ok, Missing, IoError };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes;
    int error = 0;  // errno of an I/O error
    std::string message;
  };
  struct WriteResult {
    bool ok = true;
    int error = 0;  // errno of the failure
    std::string message;
  };
  using WriteDone = std::function<void(const WriteResult&)>;

  // Files larger than this are not read (an I/O error, EFBIG): no save comes near it.
  static constexpr std::uintmax_t kMaxReadBytes = 16u << 20;

  PrivateFiles(std::filesystem::path directory, Deliver deliver);
  // Finishes the queued writes first.
  ~PrivateFiles();
  PrivateFiles(const PrivateFiles&) = delete;
  PrivateFiles& operator=(const PrivateFiles&) = delete;

  // The per-user data folder of the program (created when missing); the working folder, with a
  // message on stderr, when the platform cannot give one.
  static std::filesystem::path userDirectory();

  const std::filesystem::path& directory() const { return dir_; }
  std::filesystem::path pathOf(std::string_view name) const { return dir_ / std::string(name); }

  bool exists(std::string_view name) const;
  ReadResult read(std::string_view name) const;
  // Last modification, in nanoseconds since the Unix epoch; nothing when the file is missing.
  std::optional<std::int64_t> modificationTime(std::string_view name) const;

  // Queues a whole-file write; `done` is delivered when it has reached the disk or failed.
  void writeAsync(std::string name, std::vector<std::uint8_t> bytes, WriteDone done);
  // Writes at once, after every queued write has finished, and returns when the file is on the
  // disk. For the moments when nothing may wait (suspension, exit).
  WriteResult writeNow(std::string_view name, std::span<const std::uint8_t> bytes);
  // Returns when every queued write has finished.
  void waitIdle();

  // Renames a file of the folder, after every queued write has finished; durable on return.
  // An existing file of the new name is replaced.
  WriteResult rename(std::string_view from, std::string_view to);
  // Removes a file of the folder (nothing to do when it is missing).
  WriteResult remove(std::string_view name);
  // The names in the folder that begin with `prefix`, sorted.
  std::vector<std::string> namesStartingWith(std::string_view prefix) const;

 private:
  struct Job {
    std::string name;
    std::vector<std::uint8_t> bytes;
    WriteDone done;
  };
  WriteResult writeFile(std::string_view name, std::span<const std::uint8_t> bytes) const;
  // Makes the folder's last renames and removals durable.
  WriteResult syncFolder(const std::filesystem::path& about) const;
  // Writes the first queued file on the calling thread; `lock` holds `mutex_` before and after.
  void runFirstJob(std::unique_lock<std::mutex>& lock);
  void work();

  std::filesystem::path dir_;
  Deliver deliver_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

// Delivery on the main thread between frames.
inline PrivateFiles::Deliver postToRuntime() {
  return [](std::function<void()> task) { runtime().post(std::move(task)); };
}

}  // namespace pf
