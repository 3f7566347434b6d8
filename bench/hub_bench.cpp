// The game hub: a fresh hub with its keyboard and the stand-in parts, built and started (play
// rebuilds it after every conversation and episode), and its frame step with nothing playing.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/wiring/AppServices.h"
#include "core/MyFileObject.h"
#include "core/Pro.h"
#include "game/GameScene.h"
#include "platform/Device.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

namespace {

// The program's application object on the headless stage, its save in a fresh folder, its data
// files loaded and the title entered; a man chosen and the opening done.
class Program {
 public:
  Program() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hub_bench_XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    pf::runtime().resetForTest();
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
    Main::resetForTest();
    files_ = std::make_shared<pf::PrivateFiles>(dir_, pf::postToRuntime());
    MyFileObject::resetForTest(files_);
    main = std::make_shared<Main>(appServices());
    pf::runtime().stage().addChild(main);
    for (int i = 0; i < 30; ++i) {
      pf::runtime().dispatchPending();
      pf::runtime().step();
    }
    pf::Value& data = main->so->data;
    data["op"] = 1;
    data["resetOp"] = 1;
    data["humanType"] = 2;
    main->pro->_start();
  }
  ~Program() {
    main.reset();
    Main::resetForTest();
    MyFileObject::resetForTest(nullptr);
    files_.reset();
    pf::runtime().resetForTest();
    std::filesystem::remove_all(dir_);
  }

  std::shared_ptr<Main> main;

 private:
  std::string dir_;
  std::shared_ptr<pf::PrivateFiles> files_;
};

// `first`: the first start after the opening, which opens how-to-play; else a later start,
// which opens no prompt.
void BM_FreshHubBuiltAndStarted(benchmark::State& state) {
  const bool first = state.range(0) == 1;
  Program program;
  pf::Value& data = program.main->so->data;
  for (auto _ : state) {
    state.PauseTiming();
    data["saw_asobikata"] = first ? 0 : 1;
    data["reviewPop"] = 1;
    state.ResumeTiming();
    auto hub = std::make_shared<GameScene>();
    program.main->addChild(hub);
    hub->_start();
    state.PauseTiming();
    hub->_remove();
    hub->_delete();
    hub->removeFromParent();
    hub.reset();
    pf::runtime().dispatchPending();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FreshHubBuiltAndStarted)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_HubFrameStepNothingPlaying(benchmark::State& state) {
  Program program;
  program.main->so->data["saw_asobikata"] = 1;
  program.main->so->data["reviewPop"] = 1;
  auto hub = std::make_shared<GameScene>();
  program.main->addChild(hub);
  hub->_start();
  for (auto _ : state) {
    hub->play_loop();
    benchmark::DoNotOptimize(hub->_gsNowTime);
  }
  hub->_remove();
}
BENCHMARK(BM_HubFrameStepNothingPlaying)->Unit(benchmark::kMicrosecond);

}  // namespace
