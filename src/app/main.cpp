#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "app/DemoScene.h"
#include "platform/Clock.h"
#include "platform/LifeCycle.h"
#include "platform/Runtime.h"
#include "platform/sdl/FrameDriver.h"
#include "platform/sdl/Headless.h"
#include "platform/sdl/Window.h"

namespace {

int usage() {
  std::cerr << "usage: roommate [--headless-png <file> [--frames N]]\n"
               "  with no options: opens the game window\n"
               "  --headless-png <file>: renders N frames (default 24) without a window and writes the last as a PNG\n";
  return 2;
}

int headless(const std::string& path, int frames) {
  pf::runtime().setClock(std::make_shared<pf::ManualClock>());
  demo::DemoScene scene(pf::runtime().stage());
  pf::runtime().steps(frames);
  pf::sdl::HeadlessBackend out;
  out.render(pf::runtime().stage());
  return out.savePng(path) ? 0 : 1;
}

int play() {
  pf::sdl::WindowBackend window;
  demo::DemoScene scene(pf::runtime().stage());
  pf::lifeCycle().setKeepAwake(true);
  pf::sdl::runFrameLoop(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string png;
  int frames = 24;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless-png" && i + 1 < argc) {
      png = argv[++i];
    } else if (arg == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 0 || n > 1'000'000) return usage();
      frames = static_cast<int>(n);
    } else {
      return usage();
    }
  }
  try {
    return png.empty() ? play() : headless(png, frames);
  } catch (const std::exception& e) {
    std::cerr << "roommate: " << e.what() << "\n";
    return 1;
  }
}
