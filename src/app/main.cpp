// The program: the game in a window, or headless for tests and measurements.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/DemoScene.h"
#include "app/HeadlessSession.h"
#include "app/ScriptRunner.h"
#include "app/wiring/AppServices.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "platform/LifeCycle.h"
#include "platform/PackageFiles.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/sdl/FrameDriver.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/Window.h"

namespace {

struct Options {
  bool demo = false;
  bool preview = false;     // the preview scene for the content's makers instead of the title
  std::string png;          // headless: write the last frame here
  int frames = 24;          // headless: frames to run
  bool framesGiven = false;
  bool untilTitle = false;  // headless: stop once the title has started and been drawn
  std::string script;       // headless: run this script instead of a number of frames
  std::string saveDir;      // where the save files live (headless default: a fresh folder)
};

int usage() {
  std::cerr << "usage: roommate [--demo | --preview] [--save-dir DIR]\n"
               "       roommate --headless-png OUT [--frames N] [--until-title] [--demo | --preview] [--save-dir DIR]\n"
               "       roommate --headless-png OUT --script FILE [--preview] [--save-dir DIR]\n"
               "  with no options: opens the game window\n"
               "  --demo: the display demo instead of the game\n"
               "  --preview: starts the game into the preview scene (tunes, effects, answer texts) instead of the title\n"
               "  --headless-png OUT: runs without a window on exact clocks and writes the last frame to OUT;\n"
               "    N frames (default 24), or until the first drawn title frame with --until-title,\n"
               "    or as the script FILE says (see tests/scenarios/README.md)\n"
               "  --save-dir DIR: keeps the save files in DIR (headless runs default to a fresh folder)\n";
  return 2;
}

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--preview") {
      o.preview = true;
    } else if (arg == "--headless-png" && i + 1 < argc) {
      o.png = argv[++i];
    } else if (arg == "--until-title") {
      o.untilTitle = true;
    } else if (arg == "--save-dir" && i + 1 < argc) {
      o.saveDir = argv[++i];
    } else if (arg == "--script" && i + 1 < argc) {
      o.script = argv[++i];
    } else if (arg == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 0 || n > 1'000'000) return std::nullopt;
      o.frames = static_cast<int>(n);
      o.framesGiven = true;
    } else {
      return std::nullopt;
    }
  }
  const bool headlessOnly = o.framesGiven || o.untilTitle || !o.script.empty();
  if (headlessOnly && o.png.empty()) return std::nullopt;
  if (!o.script.empty() && (o.framesGiven || o.untilTitle || o.demo)) return std::nullopt;
  if (o.demo && o.preview) return std::nullopt;
  return o;
}

// The application object on the stage, its save files where the options say.
std::shared_ptr<Main> startGame(const Options& o) {
  if (!o.saveDir.empty()) {
    MyFileObject::setStorage(std::make_shared<pf::PrivateFiles>(o.saveDir, pf::postToRuntime()));
  }
  Main::Services services = appServices();
  if (o.preview) services.firstScene = "KaigyoScene";
  auto main = std::make_shared<Main>(std::move(services));
  pf::runtime().stage().addChild(main);
  return main;
}

int headlessFrames(const Options& o) {
  HeadlessSession session({o.demo, o.saveDir, o.preview});
  for (int i = 0; i < o.frames; ++i) {
    session.tick();
    if (o.untilTitle && session.main() && session.main()->sceneController->getStartClass() == "TitleScene") break;
  }
  return session.savePng(o.png) ? 0 : 1;
}

int headlessScript(const Options& o) {
  std::ifstream in(o.script, std::ios::binary);
  if (!in) {
    std::cerr << "roommate: cannot read the script " << o.script << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const std::optional<script::Script> s = script::parse(o.script, text.str(), error);
  if (!s) {
    std::cerr << "roommate: " << error << "\n";
    return 2;
  }
  HeadlessSession session({false, o.saveDir, o.preview});
  const std::filesystem::path outDir = std::filesystem::absolute(o.png).parent_path();
  const int status = script::run(*s, session, outDir);
  // The last frame, also after a failure: it shows where the run stopped.
  if (!session.savePng(o.png)) {
    std::cerr << "roommate: cannot write " << o.png << "\n";
    return 1;
  }
  return status;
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
    main = startGame(o);
  }
  pf::sdl::runFrameLoop(window);
  return 0;
}

// The package's data files and assets, or one line naming the places tried.
bool havePackage() {
  const pf::PackageSearch& found = pf::programPackage();
  if (!found.root.empty()) return true;
  std::cerr << "roommate: no game data (textfile/ and assets/) found; tried:";
  for (const auto& place : found.tried) std::cerr << " " << place << ";";
  std::cerr << " install the game (cmake --install) or set ROOMMATE_DATA_DIR to the folder that holds them\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> o = parse(argc, argv);
  if (!o) return usage();
  if (!havePackage()) return 2;
  try {
    if (o->png.empty()) return play(*o);
    return o->script.empty() ? headlessFrames(*o) : headlessScript(*o);
  } catch (const std::exception& e) {
    std::cerr << "roommate: " << e.what() << "\n";
    return 1;
  }
}
