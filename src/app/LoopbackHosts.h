#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// The hosts a scripted run gives the game instead of the build's settings, so that nothing a
// developer serves on this machine changes the run: either the loopback app service (the
// program tools/appservice builds, `roommate_appservice`) on two free loopback ports, for the
// app-service host and the push host, or one loopback port that the run holds closed, where
// every request is refused at once.
//
// They outlive a restart of the program: `state` describes them for the next process, which
// takes them over with `adopt`; the last process stops the service.
class LoopbackHosts {
 public:
  // A port held closed (bound, never listening) for both hosts.
  static std::optional<LoopbackHosts> refusing(std::string& error);
  // The service program started on free ports, its output going to `logFile`; returns once it
  // answers connections.
  static std::optional<LoopbackHosts> serve(const std::string& program, const std::string& logFile,
                                            std::string& error);
  // What an earlier process of the run handed on with `state`.
  static std::optional<LoopbackHosts> adopt(const std::string& state, std::string& error);

  LoopbackHosts(LoopbackHosts&& other) noexcept;
  LoopbackHosts& operator=(LoopbackHosts&&) = delete;
  LoopbackHosts(const LoopbackHosts&) = delete;
  // Stops the service (or gives the port back), unless handed on.
  ~LoopbackHosts();

  std::string appHost() const;
  std::string pushHost() const;
  bool serving() const { return child_ > 0; }

  // The description for the next process of the run; from now on this object leaves the
  // service running and the port held (they must survive the exec).
  std::string handOn();

 private:
  LoopbackHosts() = default;

  pid_t child_ = 0;   // the service program
  int heldSocket_ = -1;  // the closed port
  int appPort_ = 0;
  int pushPort_ = 0;
  bool handedOn_ = false;
};
