/*
 * Stores small files in one private folder, replacing each as a whole so that a reader finds the
 * old or the new content, not a partial one. writeAsync() queues jobs for a worker thread, and
 * results go back through deliver_. writeNow() and rename() first call waitIdle(), which helps to
 * empty the queue. The mutex guards jobs_, busy_ and stopping_; busy_ admits one queue writer at a
 * time and keeps jobs in order, though the lock is released during disk work.
 */
#include "platform/PrivateFiles.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace pf {

namespace {

std::string describe(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// Closes the descriptor on every return path. It cannot be copied, because two owners would close
// the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error of the close.
  int close() {
    int r = ::close(fd_);
    // Marks it closed even after an error, so the destructor does not close a number that may
    // since have been reused.
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace

PrivateFiles::PrivateFiles(std::filesystem::path directory, Deliver deliver)
    : dir_(std::move(directory)), deliver_(std::move(deliver)) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  // A failure is only printed; construction goes on, and later operations report their own errors.
  if (ec) std::cerr << "private files: cannot create " << dir_.string() << ": " << ec.message() << '\n';
  // Started now, before the program's start-up has other threads open shared libraries: a
  // thread started meanwhile would wait for that to finish.
  worker_ = std::thread([this] { work(); });
}

PrivateFiles::~PrivateFiles() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the worker cannot miss it between testing its condition and going to
    // sleep. The join then waits until every queued job is written.
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::filesystem::path PrivateFiles::userDirectory() {
  char* p = SDL_GetPrefPath("roommate", "roommate");
  if (!p) {
    std::cerr << "private files: no per-user data folder (" << SDL_GetError() << "); using the working folder\n";
    return std::filesystem::current_path();
  }
  std::filesystem::path dir(p);
  SDL_free(p);
  return dir;
}

bool PrivateFiles::exists(std::string_view name) const {
  struct stat st {};
  // True for a folder too; a failed stat for whatever reason counts as not existing.
  return ::stat(pathOf(name).c_str(), &st) == 0;
}

std::optional<std::int64_t> PrivateFiles::modificationTime(std::string_view name) const {
  struct stat st {};
  if (::stat(pathOf(name).c_str(), &st) != 0) return std::nullopt;
  // Nanoseconds since the epoch: 2 s and 5 ns give 2,000,000,005. The seconds are widened to 64
  // bits before multiplying.
  return std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
}

PrivateFiles::ReadResult PrivateFiles::read(std::string_view name) const {
  ReadResult r;
  const std::filesystem::path path = pathOf(name);
  // Drops any bytes read so far, so an error result does not carry partial content.
  auto fail = [&](int err) {
    r.status = ReadResult::Status::IoError;
    r.error = err;
    r.message = describe("cannot read", path, err);
    r.bytes.clear();
    return r;
  };
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return r;  // Missing
    return fail(errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(errno);
  // A folder can be opened read-only, so it has to be turned away here.
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxReadBytes) return fail(EFBIG);
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buf[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the call before any data arrived; try again.
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    // Checked again because the file may have grown since fstat; the size found there only serves
    // to refuse early and reserve memory.
    if (r.bytes.size() + static_cast<std::size_t>(n) > kMaxReadBytes) return fail(EFBIG);
    r.bytes.insert(r.bytes.end(), buf, buf + n);
  }
  r.status = ReadResult::Status::Ok;
  return r;
}

PrivateFiles::WriteResult PrivateFiles::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) const {
  const std::filesystem::path path = pathOf(name);
  // Lies in the same folder as the target, as rename() cannot replace a file across file systems.
  const std::filesystem::path temp = pathOf(std::string(name) + ".tmp");
  // Removes the temporary file on each failure up to the rename; the target still has its old
  // content then.
  auto fail = [&](const char* what, int err) {
    ::unlink(temp.c_str());
    return WriteResult{false, err, describe(what, path, err)};
  };

  // Mode 0600 lets only the owning user read or write a newly created file.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return fail("cannot create a temporary file for", errno);
  std::size_t off = 0;
  while (off < bytes.size()) {
    // One call may write less than asked, so the loop continues from the offset reached.
    ssize_t n = ::write(fd.get(), bytes.data() + off, bytes.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write", errno);
    }
    off += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename; otherwise a crash could leave the new name
  // pointing at incomplete content.
  if (::fsync(fd.get()) != 0) return fail("cannot flush", errno);
  // Closed explicitly because the destructor would ignore an error reported by the close.
  if (int err = fd.close()) return fail("cannot close", err);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);

  // The rename itself is durable only once the folder is flushed.
  return syncFolder(path);
}

PrivateFiles::WriteResult PrivateFiles::syncFolder(const std::filesystem::path& about) const {
  Fd dir(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
    // Saved first, since building the message could change errno.
    const int err = errno;
    return WriteResult{false, err, describe("cannot flush the folder of", about, err)};
  }
  return {};
}

PrivateFiles::WriteResult PrivateFiles::rename(std::string_view from, std::string_view to) {
  // Lets queued writes to either name land first; one to the old name finishing later would create
  // that file again.
  waitIdle();
  const std::filesystem::path source = pathOf(from);
  if (::rename(source.c_str(), pathOf(to).c_str()) != 0) {
    const int err = errno;
    return WriteResult{false, err, describe("cannot rename", source, err)};
  }
  return syncFolder(source);
}

PrivateFiles::WriteResult PrivateFiles::remove(std::string_view name) {
  const std::filesystem::path path = pathOf(name);
  // A file that is already absent counts as removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    const int err = errno;
    return WriteResult{false, err, describe("cannot remove", path, err)};
  }
  return {};
}

std::vector<std::string> PrivateFiles::namesStartingWith(std::string_view prefix) const {
  std::vector<std::string> out;
  std::error_code ec;
  // An error ends the loop without throwing, so an unreadable folder gives an empty list. Matches
  // include folders and leftover ".tmp" files.
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(prefix)) out.push_back(std::move(name));
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

void PrivateFiles::writeAsync(std::string name, std::vector<std::uint8_t> bytes, WriteDone done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(name), std::move(bytes), std::move(done)});
  }
  wake_.notify_one();
}

PrivateFiles::WriteResult PrivateFiles::writeNow(std::string_view name, std::span<const std::uint8_t> bytes) {
  // Writes come from the main thread only, so nothing is queued between the wait and the write.
  waitIdle();
  return writeFile(name, bytes);
}

void PrivateFiles::waitIdle() {
  std::unique_lock lock(mutex_);
  // The caller waits anyway, so it writes the files the worker has not begun itself, in
  // order, rather than wait for the worker to be scheduled (which a busy machine delays).
  while (!jobs_.empty() && !busy_) runFirstJob(lock);
  // Still needed when the worker was already busy: it then finishes its job and whatever remains
  // queued.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

// Called with the lock held, a non-empty queue and busy_ false, and returns with the lock held
// again. The lock is open during the write, so writeAsync() can add jobs meanwhile.
void PrivateFiles::runFirstJob(std::unique_lock<std::mutex>& lock) {
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  busy_ = true;
  lock.unlock();

  WriteResult result = writeFile(job.name, job.bytes);
  // Handed over before busy_ is cleared, so once waitIdle() returns, the results of earlier jobs
  // have already been passed to deliver_.
  if (job.done && deliver_) {
    deliver_([done = std::move(job.done), result = std::move(result)] { done(result); });
  }

  lock.lock();
  busy_ = false;
  if (jobs_.empty()) idle_.notify_all();
  // The worker may have slept through a new job because busy_ was set; this makes it test its
  // condition again.
  wake_.notify_all();
}

void PrivateFiles::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // One writer at a time: the worker also waits while a waiting caller writes.
    wake_.wait(lock, [this] { return !busy_ && (stopping_ || !jobs_.empty()); });
    // stopping_ alone does not end the loop: jobs still queued at shutdown are written first.
    if (jobs_.empty()) return;  // stopping, nothing left
    runFirstJob(lock);
  }
}

}  // namespace pf
