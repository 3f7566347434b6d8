/*
 * Runs the game or the demo without a window, one frame for each call of tick. The constructor
 * sets the clock first, then builds one of the two on the stage. In the demo files_ and main_ stay
 * null, which tick and the destructor test for.
 */
#include "app/HeadlessSession.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "app/DemoScene.h"
#include "app/wiring/AppServices.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/URLLoader.h"

namespace {

std::string freshFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "roommate-headless-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder for the save files");
  return tmpl;
}

}  // namespace

HeadlessSession::HeadlessSession(const Options& options)
    : clock_(std::make_shared<pf::ManualClock>()), wallStart_(clock_->wallMillis()), runStart_(clock_->runMillis()) {
  pf::runtime().setClock(clock_);
  if (options.demo) {
    demo_ = std::make_unique<demo::DemoScene>(pf::runtime().stage());
    return;
  }
  std::string dir = options.saveDir;
  if (dir.empty()) dir = scratch_ = freshFolder();
  files_ = std::make_shared<pf::PrivateFiles>(dir, pf::postToRuntime());
  MyFileObject::setStorage(files_);
  Main::Services services = appServices();
  if (options.preview) services.firstScene = "KaigyoScene";
  main_ = std::make_shared<Main>(std::move(services));
  pf::runtime().stage().addChild(main_);
}

HeadlessSession::~HeadlessSession() {
  // The order matters: the last flush may queue a write, waitIdle sees it finished, and only then
  // can the scratch folder go. A failed removal is ignored.
  if (main_) main_->so->flushNow();
  main_.reset();
  if (files_) files_->waitIdle();
  if (!scratch_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
  }
}

void HeadlessSession::setClocks() {
  // Worked out afresh from the frame number, so rounding does not add up: ticks 1, 2 and 24 give
  // 41, 83 and 1000 ms.
  const int64_t elapsed = frame_ * 1000 / kFps;
  clock_->setRun(runStart_ + elapsed);
  clock_->setWall(wallStart_ + wallShift_ + elapsed);
}

void HeadlessSession::tick() {
  ++frame_;
  setClocks();
  if (files_) files_->waitIdle();
  pf::waitForReplies(kReplyGraceMs);
  pf::Runtime& rt = pf::runtime();
  rt.dispatchPending();
  if (rt.frameRate() > 0) rt.step();
}

void HeadlessSession::shiftWall(int64_t ms) {
  wallShift_ += ms;
  setClocks();
}

bool HeadlessSession::savePng(const std::filesystem::path& path) {
  out_.render(pf::runtime().stage());
  return out_.savePng(path.string());
}
