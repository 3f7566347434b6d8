// The program: the game in a window, or headless for tests and measurements.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/DemoScene.h"
#include "app/LoopbackHosts.h"
#include "app/SteppedSession.h"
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

// The command line as parse() accepted it. Empty strings and a zero window size mean "not given";
// png and windowPng are never both set, and script needs one of them.
struct Options {
  bool demo = false;
  bool preview = false;     // the preview scene for the content's makers instead of the title
  std::string png;          // headless: write the last frame here
  std::string windowPng;    // a script in the window: write its last frame here
  int frames = 24;          // headless: frames to run
  bool framesGiven = false;
  bool untilTitle = false;  // headless: stop once the title has started and been drawn
  std::string script;       // run this script instead of a number of frames
  script::Values values;    // what the script's ${NAME} stand for
  std::string saveDir;      // where the save files live (headless default: a fresh folder)
  std::string appService;   // the app-service program, for scripts that use it
  int windowWidth = 0, windowHeight = 0;
  std::string continued;    // internal: the state an earlier process of a script run handed on
};

// Returns the exit status 2, so a caller can print the text and leave with a single return.
int usage() {
  std::cerr << "usage: roommate [--demo | --preview] [--save-dir DIR]\n"
               "       roommate --headless-png OUT [--frames N] [--until-title] [--demo | --preview] [--save-dir DIR]\n"
               "       roommate --headless-png OUT --script FILE [--set NAME=VALUE ...] [--preview] [--save-dir DIR]\n"
               "                [--app-service PROGRAM]\n"
               "       roommate --window-png OUT --script FILE [--set NAME=VALUE ...] [--preview] [--window-size WxH]\n"
               "                [--save-dir DIR] [--app-service PROGRAM]\n"
               "  with no options: opens the game window\n"
               "  --demo: the display demo instead of the game\n"
               "  --preview: starts the game into the preview scene (tunes, effects, answer texts) instead of the title\n"
               "  --headless-png OUT: runs without a window on exact clocks and writes the last frame to OUT;\n"
               "    N frames (default 24), or until the first drawn title frame with --until-title,\n"
               "    or as the script FILE says (see tests/scenarios/README.md)\n"
               "  --window-png OUT: the script in the game window (drawn every frame, its input as window\n"
               "    events), the same exact clocks; the window's last frame goes to OUT\n"
               "  --set NAME=VALUE: what ${NAME} stands for in the script\n"
               "  --app-service PROGRAM: the roommate_appservice program, started for scripts that use it\n"
               "  --save-dir DIR: keeps the save files in DIR (headless runs default to a fresh folder)\n";
  return 2;
}

// The last %c catches trailing text: "800x600" fills three fields and passes, "800x600a" fills
// four and is refused. Both sides must lie within 64 to 8192. w and h may already be overwritten
// when the result is false, so the caller has to drop them.
bool size(const char* text, int& w, int& h) {
  char x = 0, rest = 0;
  return std::sscanf(text, "%d%c%d%c", &w, &x, &h, &rest) == 3 && x == 'x' && w >= 64 && h >= 64 && w <= 8192 &&
         h <= 8192;
}

// Reads the arguments from left to right, then refuses combinations that make no sense together.
// An option that takes a value matches only when another argument follows, so a trailing
// "--script" falls through to the final else and is refused. The argument that follows is taken as
// the value even if it begins with dashes.
std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool value = i + 1 < argc;
    if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--preview") {
      o.preview = true;
    } else if (arg == "--headless-png" && value) {
      o.png = argv[++i];
    } else if (arg == "--window-png" && value) {
      o.windowPng = argv[++i];
    } else if (arg == "--until-title") {
      o.untilTitle = true;
    } else if (arg == "--save-dir" && value) {
      o.saveDir = argv[++i];
    } else if (arg == "--script" && value) {
      o.script = argv[++i];
    } else if (arg == "--set" && value) {
      const std::string_view set = argv[++i];
      // The split is at the first '=', so "A=b=c" gives A the value "b=c" and "A=" gives it an
      // empty one. An empty name is refused, and a name given twice keeps its last value.
      const std::size_t eq = set.find('=');
      if (eq == 0 || eq == std::string_view::npos) return std::nullopt;
      o.values[std::string(set.substr(0, eq))] = std::string(set.substr(eq + 1));
    } else if (arg == "--app-service" && value) {
      o.appService = argv[++i];
    } else if (arg == "--window-size" && value) {
      if (!size(argv[++i], o.windowWidth, o.windowHeight)) return std::nullopt;
    } else if (arg == "--continue-script" && value) {
      o.continued = argv[++i];
    } else if (arg == "--frames" && value) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // strtol leaves end at the first character it couldn't use, so "12x" is refused. A number
      // too large for long comes back as the limit of the type and fails the range test.
      if (*end != '\0' || n < 0 || n > 1'000'000) return std::nullopt;
      o.frames = static_cast<int>(n);
      o.framesGiven = true;
    } else {
      return std::nullopt;
    }
  }
  // framesGiven is needed because frames holds 24 by default and can't show whether the option was
  // there.
  const bool headlessOnly = o.framesGiven || o.untilTitle;
  if (headlessOnly && o.png.empty()) return std::nullopt;
  if (!o.png.empty() && !o.windowPng.empty()) return std::nullopt;
  // A script needs somewhere for its last frame, and only a script takes the script options.
  if (!o.script.empty() && o.png.empty() && o.windowPng.empty()) return std::nullopt;
  if (o.script.empty() && !o.windowPng.empty()) return std::nullopt;
  if (!o.script.empty() && (headlessOnly || o.demo)) return std::nullopt;
  // windowWidth alone shows that a size was given, since size() accepts nothing below 64.
  if (o.script.empty() && (!o.appService.empty() || o.windowWidth || !o.continued.empty() || !o.values.empty())) {
    return std::nullopt;
  }
  if (o.demo && o.preview) return std::nullopt;
  return o;
}

// The application object on the stage, its save files where the options say.
std::shared_ptr<Main> startGame(const Options& o) {
  // Comes before Main is built, as in SteppedSession. Without a folder the storage is left as
  // MyFileObject has it.
  if (!o.saveDir.empty()) {
    MyFileObject::setStorage(std::make_shared<pf::PrivateFiles>(o.saveDir, pf::postToRuntime()));
  }
  Main::Services services = appServices();
  if (o.preview) services.firstScene = "KaigyoScene";
  auto main = std::make_shared<Main>(std::move(services));
  pf::runtime().stage().addChild(main);
  return main;
}

// Runs at most o.frames ticks and pictures the stage as the last one left it. --until-title can
// only end the loop sooner, so the frame count stays its upper limit. With 0 frames the picture
// shows the stage before its first tick.
int headlessFrames(const Options& o) {
  SteppedSession::Options options;
  options.demo = o.demo;
  options.preview = o.preview;
  options.saveDir = o.saveDir;
  SteppedSession session(options);
  for (int i = 0; i < o.frames; ++i) {
    session.tick();
    // Tested after the tick, so the frame that reached the title has already run. In the demo
    // main() is null and the test is passed over.
    if (o.untilTitle && session.main() && session.main()->sceneController->getStartClass() == "TitleScene") break;
  }
  return session.savePng(o.png) ? 0 : 1;
}

// What one process of a scripted run hands the next after `restart`:
// "NEXT,FRAME,WALLSHIFT,SCRATCH,HOSTS" (SCRATCH 1: the save folder is the run's own).
struct Handover {
  script::Resume resume;
  bool scratch = false;
  // Text made by LoopbackHosts::handOn() and given back to LoopbackHosts::adopt(); nothing here
  // looks inside it.
  std::string hosts;
};

// Takes apart the text restartProgram() builds. From "12,480,0,1,abc" it reads action 12, frame
// 480, no clock shift and a scratch folder; %n then stores 11, the offset at which the hosts' part
// "abc" begins. That part is the whole remainder, so it may hold commas itself.
std::optional<Handover> readHandover(const std::string& text) {
  Handover h;
  unsigned long long next = 0;
  long long frame = 0, shift = 0;
  int scratch = 0, used = 0;
  // %n isn't counted in sscanf's result, hence 4 for five conversions. used stays 0 when the comma
  // after the fourth number is missing, which the second test catches.
  if (std::sscanf(text.c_str(), "%llu,%lld,%lld,%d,%n", &next, &frame, &shift, &scratch, &used) != 4 || used == 0) {
    return std::nullopt;
  }
  h.resume = {static_cast<std::size_t>(next), frame, shift};
  h.scratch = scratch == 1;
  h.hosts = text.substr(static_cast<std::size_t>(used));
  return h;
}

// Starts this program again with the same options, going on where the script stands.
int restartProgram(char** argv, const Options& o, const std::string& saveDir, bool scratch, const script::Resume& at,
                   LoopbackHosts& hosts) {
  const std::string state = std::to_string(at.next) + "," + std::to_string(at.frame) + "," +
                            std::to_string(at.wallShift) + "," + (scratch ? "1" : "0") + "," + hosts.handOn();
  // The save folder is named even when the run made it itself, so that the next process finds the
  // same files instead of making a new folder. The scratch flag in the state still tells that
  // process to remove it at the end.
  std::vector<std::string> args{argv[0], o.windowPng.empty() ? "--headless-png" : "--window-png",
                                o.windowPng.empty() ? o.png : o.windowPng, "--script", o.script, "--save-dir",
                                saveDir, "--continue-script", state};
  if (!o.appService.empty()) args.insert(args.end(), {"--app-service", o.appService});
  if (o.preview) args.push_back("--preview");
  for (const auto& [name, value] : o.values) args.insert(args.end(), {"--set", name + "=" + value});
  if (o.windowWidth) {
    args.insert(args.end(), {"--window-size", std::to_string(o.windowWidth) + "x" + std::to_string(o.windowHeight)});
  }
  // execv wants a null-terminated array of plain pointers. They point into the strings of args, so
  // args must not change from here on.
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  // execv replaces the process without flushing the stream buffers, so text still held in them
  // would be lost.
  std::cout.flush();
  std::cerr.flush();
  ::execv("/proc/self/exe", raw.data());
  // Reached only when execv failed, as it doesn't return on success.
  std::cerr << "roommate: cannot start the program again: " << std::strerror(errno) << "\n";
  return 1;
}

// Runs one process's share of a script: from the start or from a handover, up to the script's end,
// a failure or a restart. Returns 2 when the script can't be read or parsed or lacks its app
// service, 1 when the hosts can't be set up or the last picture can't be written, and otherwise
// the status of the run. On a restart this function is entered again in the new program image,
// with --continue-script set.
int scriptRun(char** argv, const Options& o) {
  std::ifstream in(o.script, std::ios::binary);
  if (!in) {
    std::cerr << "roommate: cannot read the script " << o.script << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const std::optional<script::Script> s = script::parse(o.script, text.str(), error, o.values);
  if (!s) {
    std::cerr << "roommate: " << error << "\n";
    return 2;
  }
  const std::string out = o.windowPng.empty() ? o.png : o.windowPng;
  // Made absolute first because a bare "out.png" has an empty parent path; this way it gives the
  // current folder.
  const std::filesystem::path outDir = std::filesystem::absolute(out).parent_path();

  // Where this process starts: the run's beginning, or where the previous process handed on.
  std::optional<Handover> handover;
  if (!o.continued.empty() && !(handover = readHandover(o.continued))) return usage();
  // Asked of the run's first process only: a later one adopts the hosts it was handed and starts
  // no service.
  if (!handover && s->usesAppService && o.appService.empty()) {
    std::cerr << "roommate: " << o.script << ": the script uses the app service: give its program with "
                 "--app-service PROGRAM (tools/appservice builds roommate_appservice)\n";
    return 2;
  }
  // A continued run adopts the earlier hosts, a script using the app service starts it with its
  // log beside the pictures, and other scripts get refusing hosts. Declared outside the session's
  // block, so the hosts outlive the session that is given their addresses.
  std::optional<LoopbackHosts> hosts = [&] {
    if (handover) return LoopbackHosts::adopt(handover->hosts, error);
    if (s->usesAppService) return LoopbackHosts::serve(o.appService, (outDir / "app-service.log").string(), error);
    return LoopbackHosts::refusing(error);
  }();
  if (!hosts) {
    std::cerr << "roommate: " << o.script << ": " << error << "\n";
    return 1;
  }
  std::string saveDir = o.saveDir;
  // A continued process has --save-dir set even for the run's own folder, so it skips the block
  // below and learns from the handover whether to remove that folder.
  bool scratch = handover && handover->scratch;
  if (saveDir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "roommate-script-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder for the save files");
    saveDir = tmpl;
    scratch = true;
  }
  // Called only at the run's end, since after a restart the next process still needs the files. A
  // failed removal is ignored and leaves the exit status alone.
  const auto removeScratch = [&] {
    std::error_code ec;
    if (scratch) std::filesystem::remove_all(saveDir, ec);
  };
  // A continued process keeps the list, so its pictures follow those of the earlier processes.
  if (!handover) {
    std::error_code ec;
    std::filesystem::remove(outDir / "snapshots.txt", ec);  // a new run's pictures
  }

  // Lives outside the block because it is read after the session has been destroyed.
  script::Outcome outcome;
  {
    const script::Resume from = handover ? handover->resume : script::Resume{};
    SteppedSession::Options options;
    options.preview = o.preview;
    options.saveDir = saveDir;
    options.appHost = hosts->appHost();
    options.pushHost = hosts->pushHost();
    options.firstFrame = from.frame;
    options.wallShift = from.wallShift;
    options.window = !o.windowPng.empty();
    options.windowWidth = o.windowWidth;
    options.windowHeight = o.windowHeight;
    SteppedSession session(options);
    outcome = script::run(*s, session, outDir, from);
    if (!outcome.restart) {
      // The last frame, also after a failure: it shows where the run stopped.
      if (!session.savePng(out)) {
        std::cerr << "roommate: cannot write " << out << "\n";
        outcome.status = 1;
      } else {
        script::recordSnapshot(outDir, std::filesystem::absolute(out),
                               "frame " + std::to_string(session.frame()) + ", the end");
      }
    }
  }  // the program's end: the save data written once more
  // Must stay after the block: execv runs no destructors, so a session still alive here would
  // never write its save data for the next process to load.
  if (outcome.restart) return restartProgram(argv, o, saveDir, scratch, *outcome.restart, *hosts);
  removeScratch();
  return outcome.status;
}

// The window is declared first and so destroyed last, after the scene or the game that was shown
// in it.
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

// Exit status 2 stands for bad options or missing game data, 1 for an exception. The package is
// looked up before any mode starts, so each of them can count on its files. The try block catches,
// among others, the error SteppedSession throws when it can't make a save folder.
int main(int argc, char** argv) {
  const std::optional<Options> o = parse(argc, argv);
  if (!o) return usage();
  if (!havePackage()) return 2;
  try {
    if (!o->script.empty()) return scriptRun(argv, *o);
    return o->png.empty() ? play(*o) : headlessFrames(*o);
  } catch (const std::exception& e) {
    std::cerr << "roommate: " << e.what() << "\n";
    return 1;
  }
}
