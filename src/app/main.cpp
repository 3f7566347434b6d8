// The program: the game in a window, or headless for tests and measurements.
#include <stdlib.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/DemoScene.h"
#include "app/wiring/AppServices.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "platform/Clock.h"
#include "platform/LifeCycle.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/sdl/FrameDriver.h"
#include "platform/sdl/Headless.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/Window.h"

namespace {

struct Options {
  bool demo = false;
  std::string png;        // headless: write the last frame here
  int frames = 24;        // headless: frames to run
  bool untilTitle = false;  // headless: stop once the title has started and been drawn
  std::string saveDir;    // where the save files live (headless default: a fresh folder)
};

int usage() {
  std::cerr << "usage: roommate [--demo] [--headless-png <file> [--frames N] [--until-title] [--save-dir DIR]]\n"
               "  with no options: opens the game window\n"
               "  --demo: the display demo instead of the game\n"
               "  --headless-png <file>: runs N frames (default 24) without a window, one frame period each,\n"
               "    and writes the last frame as a PNG; --until-title stops on the first drawn title frame\n"
               "  --save-dir DIR: keeps the save files in DIR (headless runs default to a fresh folder)\n";
  return 2;
}

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--headless-png" && i + 1 < argc) {
      o.png = argv[++i];
    } else if (arg == "--until-title") {
      o.untilTitle = true;
    } else if (arg == "--save-dir" && i + 1 < argc) {
      o.saveDir = argv[++i];
    } else if (arg == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 0 || n > 1'000'000) return std::nullopt;
      o.frames = static_cast<int>(n);
    } else {
      return std::nullopt;
    }
  }
  return o;
}

// The application object on the stage, its save files where the options say.
std::shared_ptr<Main> startGame(const std::string& saveDir) {
  if (!saveDir.empty()) {
    MyFileObject::setStorage(std::make_shared<pf::PrivateFiles>(saveDir, pf::postToRuntime()));
  }
  auto main = std::make_shared<Main>(appServices());
  pf::runtime().stage().addChild(main);
  return main;
}

int headless(const Options& o) {
  auto clock = std::make_shared<pf::ManualClock>();
  pf::runtime().setClock(clock);
  std::string saveDir = o.saveDir;
  std::string scratch;  // a fresh save folder of this run only, removed at the end
  if (!o.demo && saveDir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "roommate-headless-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      std::cerr << "roommate: cannot make a folder for the save files\n";
      return 1;
    }
    saveDir = scratch = tmpl;
  }
  std::unique_ptr<demo::DemoScene> scene;
  std::shared_ptr<Main> main;
  if (o.demo) {
    scene = std::make_unique<demo::DemoScene>(pf::runtime().stage());
  } else {
    main = startGame(saveDir);
  }
  pf::sdl::HeadlessBackend out;
  const int64_t period = 1000 / 24;
  for (int i = 0; i < o.frames; ++i) {
    clock->advance(period);
    pf::runtime().dispatchPending();
    pf::runtime().step();
    if (o.untilTitle && main && main->sceneController->getStartClass() == "TitleScene") break;
  }
  out.render(pf::runtime().stage());
  const bool saved = out.savePng(o.png);
  if (main) main->so->flushNow();
  main.reset();
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return saved ? 0 : 1;
}

int play(const Options& o) {
  pf::sdl::WindowBackend window;
  std::unique_ptr<demo::DemoScene> scene;
  std::shared_ptr<Main> main;
  if (o.demo) {
    scene = std::make_unique<demo::DemoScene>(pf::runtime().stage());
    pf::lifeCycle().setKeepAwake(true);
  } else {
    pf::sdl::installAudio();  // without a device the game runs silent
    main = startGame(o.saveDir);
  }
  pf::sdl::runFrameLoop(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> o = parse(argc, argv);
  if (!o) return usage();
  try {
    return o->png.empty() ? play(*o) : headless(*o);
  } catch (const std::exception& e) {
    std::cerr << "roommate: " << e.what() << "\n";
    return 1;
  }
}
