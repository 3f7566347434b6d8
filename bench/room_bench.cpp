// The room: a fresh hub with its room built and started (play rebuilds both after every
// conversation and episode), and one frame step of a room at rest while its name tag fades.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "core/Pro.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "game/kareNameTag.h"

namespace {

// The program with a man at stage 2 and every prompt seen.
class Program : public BenchProgram {
 public:
  Program() {
    pf::Value& data = main->so->data;
    data["op"] = 1;
    data["resetOp"] = 1;
    data["humanType"] = 3;
    data["ikemenShinkodo"] = 2;
    data["meterMatome"] = pf::Value::list({40, 1, 1});
    data["saw_asobikata"] = 1;
    data["reviewPop"] = 1;
    main->pro->_start();
  }
  std::shared_ptr<GameScene> enter() {
    auto hub = std::make_shared<GameScene>();
    main->addChild(hub);
    hub->_start();
    return hub;
  }
  void leave(std::shared_ptr<GameScene>& hub) {
    hub->_remove();
    hub->_delete();
    hub->removeFromParent();
    hub.reset();
    pf::runtime().dispatchPending();
  }
};

// `first`: the first room of a launch (greeting, tune); else a later one (the ad layer).
void BM_HubAndRoomBuiltAndStarted(benchmark::State& state) {
  const bool first = state.range(0) == 1;
  Program program;
  for (auto _ : state) {
    state.PauseTiming();
    program.main->okaeriFlg = first ? 1 : 0;
    program.main->interAdFlg = first ? 0 : 1;
    state.ResumeTiming();
    auto hub = program.enter();
    state.PauseTiming();
    program.leave(hub);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HubAndRoomBuiltAndStarted)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The room's frame step alone: the figure blinking, the meter unchanged, the name tag fading in
// (put back to the start of its fade whenever it reaches its hold).
void BM_RoomFrameStepAtRest(benchmark::State& state) {
  Program program;
  auto hub = program.enter();
  program.frames(30);
  HeyaScene& room = *hub->heyaScene;
  room.openNameTag();
  for (auto _ : state) {
    room._loop();
    if (room.nameTagStat == 2) {
      room.nameTagStat = 1;
      room._nameTag->setAlpha(0);
    }
    benchmark::DoNotOptimize(room.nameTagCnt);
  }
  program.leave(hub);
}
BENCHMARK(BM_RoomFrameStepAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
