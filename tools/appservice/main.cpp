// The loopback app-service host and push host for playing locally:
//   roommate_appservice [--host 127.0.0.1] [--app-port 8765] [--push-port 8766]
// Serves until interrupted; prints one line per request (device tokens masked).
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include "AppService.h"

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int appPort = 8765, pushPort = 8766;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (i + 1 < argc && a == "--host") {
      host = argv[++i];
    } else if (i + 1 < argc && a == "--app-port") {
      appPort = std::atoi(argv[++i]);
    } else if (i + 1 < argc && a == "--push-port") {
      pushPort = std::atoi(argv[++i]);
    } else {
      std::cerr << "usage: roommate_appservice [--host H] [--app-port N] [--push-port N]\n";
      return 2;
    }
  }
  // Signals are taken by sigwait below, not by a handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::mutex out;
  auto printer = [&out](const char* who) {
    return [&out, who](const std::string& line) {
      std::lock_guard<std::mutex> lock(out);
      std::cout << who << " " << line << std::endl;
    };
  };
  appservice::AppService app, push;
  app.setLogSink(printer("app"));
  push.setLogSink(printer("push"));
  if (app.start(host, appPort) == 0 || push.start(host, pushPort) == 0) {
    std::cerr << "roommate_appservice: cannot listen on " << host << " ports " << appPort << " and " << pushPort << "\n";
    return 1;
  }
  std::cout << "app service on " << app.host() << ", push service on " << push.host() << std::endl;
  int sig = 0;
  sigwait(&stopSignals, &sig);
  app.stop();
  push.stop();
  return 0;
}
