/*
 * Lets the system choose loopback ports, then either keeps one bound without listening, so that
 * connections to it fail, or starts a service program on two and polls until both accept a
 * connection. The object owns what it holds, a child process or a socket, and its destructor
 * releases it. A move empties the source, and handOn gives up ownership by turning it into a short
 * text that adopt reads in the next process.
 */
#include "app/LoopbackHosts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr int kAttempts = 5;  // a free port taken by someone else before the service binds it
constexpr auto kStartTimeout = std::chrono::seconds(10);

// A loopback TCP socket bound to a free port (not listening), or -1.
int boundSocket(int& port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // sin_port stays 0, which asks the system for a free port; getsockname then reads back the one
  // it chose.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(s);
    return -1;
  }
  port = ntohs(a.sin_port);
  return s;
}

// The probe is a real connection, closed at once, so the service meets a short empty one for each
// probe that succeeds.
bool answers(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// In the child: the service program with its output in the log, ended with the run.
[[noreturn]] void execService(pid_t parent, const std::string& program, const std::string& logFile, int appPort,
                              int pushPort) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have died between the fork and the prctl, and then the signal would not come; a
  // changed parent id shows it.
  if (::getppid() != parent) ::_exit(126);
  const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log < 0 || null < 0) ::_exit(126);
  ::dup2(null, 0);
  ::dup2(log, 1);
  ::dup2(log, 2);
  // Drops what the run had open, so that the service does not keep it alive. The log and /dev/null
  // live on as descriptors 0, 1 and 2.
  for (int fd = 3; fd < 1024; ++fd) ::close(fd);
  const std::string app = std::to_string(appPort), push = std::to_string(pushPort);
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--app-port"), const_cast<char*>(app.c_str()),
                          const_cast<char*>("--push-port"), const_cast<char*>(push.c_str()), nullptr};
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

}  // namespace

std::optional<LoopbackHosts> LoopbackHosts::refusing(std::string& error) {
  LoopbackHosts h;
  h.heldSocket_ = boundSocket(h.appPort_);
  if (h.heldSocket_ < 0) {
    error = std::string("cannot hold a loopback port: ") + std::strerror(errno);
    return std::nullopt;
  }
  // Both hosts share the one port, since neither has to answer.
  h.pushPort_ = h.appPort_;
  return h;
}

std::optional<LoopbackHosts> LoopbackHosts::serve(const std::string& program, const std::string& logFile,
                                                  std::string& error) {
  // Checked before the fork, because a failed exec in the child would show only as exit status
  // 127.
  if (::access(program.c_str(), X_OK) != 0) {
    error = "the app service " + program + " cannot be run: " + std::strerror(errno);
    return std::nullopt;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Two free ports at once, so they differ; given back just before the service takes them.
    LoopbackHosts h;
    const int a = boundSocket(h.appPort_), b = boundSocket(h.pushPort_);
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
    if (a < 0 || b < 0) {
      error = std::string("cannot find free loopback ports: ") + std::strerror(errno);
      return std::nullopt;
    }
    const pid_t parent = ::getpid();
    h.child_ = ::fork();
    if (h.child_ < 0) {
      h.child_ = 0;
      error = std::string("cannot start the app service: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (h.child_ == 0) execService(parent, program, logFile, h.appPort_, h.pushPort_);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(h.child_, &status, WNOHANG) == h.child_) {
        // The child has been reaped and its id may be given to another process; zero keeps the
        // destructor from signalling that one.
        h.child_ = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 1) break;  // a port was taken meanwhile: again
        error = "the app service " + program + " ended at its start (see " + logFile + ")";
        return std::nullopt;
      }
      if (answers(h.appPort_) && answers(h.pushPort_)) return h;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Two ways lead here: the deadline passed with the child still running, or its exit status 1
    // left child_ at 0 and the next attempt takes new ports.
    if (h.child_ > 0) {
      error = "the app service " + program + " did not answer within 10 s (see " + logFile + ")";
      return std::nullopt;  // the destructor stops it
    }
  }
  error = "the app service found no free ports in " + std::to_string(kAttempts) + " attempts (see " + logFile + ")";
  return std::nullopt;
}

std::optional<LoopbackHosts> LoopbackHosts::adopt(const std::string& state, std::string& error) {
  LoopbackHosts h;
  std::istringstream in(state);
  std::string kind;
  char colon = 0;
  long long id = 0;
  // Reads "serve:4242:40001:40002" or "refuse:5:40001"; anything after the last number makes the
  // text invalid.
  std::getline(in, kind, ':');
  in >> id >> colon >> h.appPort_;
  if (kind == "serve") in >> colon >> h.pushPort_;
  const bool parsed = in && !in.fail() && in.peek() == EOF && id > 0 && h.appPort_ > 0;
  // Signal 0 sends nothing; it only asks whether the process exists and may be signalled.
  if (parsed && kind == "serve" && h.pushPort_ > 0 && ::kill(static_cast<pid_t>(id), 0) == 0) {
    h.child_ = static_cast<pid_t>(id);
    return h;
  }
  // The number is a descriptor kept open across the exec; F_GETFD fails when it is not open here.
  if (parsed && kind == "refuse" && ::fcntl(static_cast<int>(id), F_GETFD) != -1) {
    h.heldSocket_ = static_cast<int>(id);
    h.pushPort_ = h.appPort_;
    return h;
  }
  error = "the hosts of the earlier process (" + state + ") are gone";
  return std::nullopt;
}

LoopbackHosts::LoopbackHosts(LoopbackHosts&& other) noexcept
    : child_(other.child_),
      heldSocket_(other.heldSocket_),
      appPort_(other.appPort_),
      pushPort_(other.pushPort_),
      handedOn_(other.handedOn_) {
  // Otherwise the moved-from object would stop the service or close the socket when it is
  // destroyed.
  other.child_ = 0;
  other.heldSocket_ = -1;
}

LoopbackHosts::~LoopbackHosts() {
  if (handedOn_) return;
  if (child_ > 0) {
    ::kill(child_, SIGTERM);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  if (heldSocket_ >= 0) ::close(heldSocket_);
}

std::string LoopbackHosts::appHost() const { return "127.0.0.1:" + std::to_string(appPort_); }
std::string LoopbackHosts::pushHost() const { return "127.0.0.1:" + std::to_string(pushPort_); }

std::string LoopbackHosts::handOn() {
  handedOn_ = true;
  if (child_ > 0) {
    return "serve:" + std::to_string(child_) + ":" + std::to_string(appPort_) + ":" + std::to_string(pushPort_);
  }
  return "refuse:" + std::to_string(heldSocket_) + ":" + std::to_string(appPort_);
}
