/*
 * Drives the game or the demo one frame at a time. Construction puts the manual clock and the seed
 * in place before anything goes on the stage; tick() then advances the time, lets outside work
 * arrive and runs the runtime. Input, life-cycle events and pictures branch on window_: when it is
 * null the stage or the life cycle is called directly, otherwise an event is queued on the window
 * and pumped at once. frame_ and wallShift_ are the moving part of the time, so whatever changes
 * them calls setClocks() next.
 */
#include "app/SteppedSession.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "app/DemoScene.h"
#include "app/wiring/AppServices.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "platform/LifeCycle.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/URLLoader.h"
#include "platform/sdl/Headless.h"
#include "platform/sdl/Window.h"

namespace {

std::string freshFolder() {
  // mkdtemp overwrites the six X's in place, so after the call tmpl holds the real folder name.
  std::string tmpl = (std::filesystem::temp_directory_path() / "roommate-headless-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder for the save files");
  return tmpl;
}

pf::sdl::WindowBackend::Options windowOptions(const SteppedSession::Options& o) {
  pf::sdl::WindowBackend::Options w;
  w.width = o.windowWidth;
  w.height = o.windowHeight;
  return w;
}

}  // namespace

SteppedSession::SteppedSession(const Options& options)
    : clock_(std::make_shared<pf::ManualClock>()),
      wallStart_(clock_->wallMillis()),
      runStart_(clock_->runMillis()),
      firstFrame_(options.firstFrame),
      wallShift_(options.wallShift),
      frame_(options.firstFrame) {
  setClocks();
  pf::runtime().setClock(clock_);
  // A process that goes on from frame 48 seeds with 24 + 48 = 72, so it doesn't repeat the draws
  // of the run's first process.
  pf::seedRandom(kRandomSeed + static_cast<uint64_t>(options.firstFrame));
  if (options.window) {
    window_ = std::make_unique<pf::sdl::WindowBackend>(windowOptions(options));
    window_->drawEachFrame();
  }
  // The demo stops here: files_ and main_ stay null, which is why tick() and the destructor test
  // them.
  if (options.demo) {
    demo_ = std::make_unique<demo::DemoScene>(pf::runtime().stage());
    return;
  }
  saveDir_ = options.saveDir;
  if (saveDir_.empty()) saveDir_ = scratch_ = freshFolder();
  files_ = std::make_shared<pf::PrivateFiles>(saveDir_, pf::postToRuntime());
  // The storage is set before Main is built, so the game finds its save folder from its first
  // access.
  MyFileObject::setStorage(files_);
  Main::Services services = appServices();
  if (!options.appHost.empty()) services.domain = options.appHost;
  if (!options.pushHost.empty()) services.push_domain = options.pushHost;
  if (options.preview) services.firstScene = "KaigyoScene";
  main_ = std::make_shared<Main>(services);
  pf::runtime().stage().addChild(main_);
}

SteppedSession::~SteppedSession() {
  // The order matters: the last flush needs main_, the wait lets its writes finish, and only then
  // may the folder go.
  if (main_) main_->so->flushNow();
  main_.reset();
  if (files_) files_->waitIdle();
  if (!scratch_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
  }
}

void SteppedSession::setClocks() {
  // Multiplying before dividing keeps the rounding from adding up: frames 1, 2 and 24 give 41, 83
  // and 1000 ms. The run timer counts this process's frames only, the wall clock those of the
  // whole run.
  const auto at = [](int64_t frames) { return frames * 1000 / kFps; };
  clock_->setRun(runStart_ + at(frame_ - firstFrame_));
  clock_->setWall(wallStart_ + wallShift_ + at(frame_));
}

void SteppedSession::tick() {
  ++frame_;
  setClocks();
  if (files_) files_->waitIdle();
  pf::waitForReplies(kReplyGraceMs);
  pf::Runtime& rt = pf::runtime();
  pumpWindow();
  rt.dispatchPending();
  if (rt.frameRate() > 0) {
    rt.step();
  } else if (window_ && window_->needsRedraw()) {
    // With the frames stopped nothing else draws, so a window that asks for it is repainted here.
    window_->render(rt.stage());
  }
}

void SteppedSession::shiftWall(int64_t ms) {
  wallShift_ += ms;
  setClocks();
}

void SteppedSession::pumpWindow() {
  if (window_) window_->pump(pf::runtime().stage());
}

pf::Point SteppedSession::landing(pf::Point p) const {
  return window_ ? window_->stagePoint(window_->windowPoint(p)) : p;
}

void SteppedSession::press(pf::Point p) {
  if (!window_) return pf::runtime().stage().pointerDown(p.x, p.y);
  window_->queueMouse(pf::sdl::WindowBackend::Button::Down, window_->windowPoint(p));
  pumpWindow();
}

void SteppedSession::move(pf::Point p) {
  if (!window_) return pf::runtime().stage().pointerMove(p.x, p.y);
  window_->queueMouse(pf::sdl::WindowBackend::Button::Move, window_->windowPoint(p));
  pumpWindow();
}

void SteppedSession::release(pf::Point p) {
  if (!window_) return pf::runtime().stage().pointerUp(p.x, p.y);
  window_->queueMouse(pf::sdl::WindowBackend::Button::Up, window_->windowPoint(p));
  pumpWindow();
}

void SteppedSession::setHidden(bool hidden) {
  if (!window_) return pf::lifeCycle().reportHidden(hidden);
  window_->queueShown(!hidden);
  pumpWindow();
}

void SteppedSession::requestQuit() {
  if (!window_) return pf::lifeCycle().reportQuitRequest();
  window_->queueQuit();
  pumpWindow();
}

bool SteppedSession::savePng(const std::filesystem::path& path) {
  if (window_) return window_->savePng(pf::runtime().stage(), path.string());
  // The headless output exists for one picture at a time: the next may come thousands of frames
  // later, and a drawing context kept between them would hold the textures of every screen
  // pictured so far (it lets go of a texture only after frames drawn without it).
  pf::sdl::HeadlessBackend out;
  out.render(pf::runtime().stage());
  return out.savePng(path.string());
}
