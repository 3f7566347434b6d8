// The reward popup and the preview scene: one frame of the open popup while its wait text stays
// the same (nothing is laid out again), and the preview's first next-answer tap, which collects
// the 504 answer texts of the 180 conversations from data files not parsed yet.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "core/Pro.h"
#include "core/Tables.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "game/KaigyoScene.h"
#include "game/rewardPop.h"
#include "platform/TextField.h"

namespace {

void BM_RewardPopFrameWithTheSameWaitText(benchmark::State& state) {
  BenchProgram program;
  pf::Value& data = program.main->so->data;
  data["op"] = 1;
  data["resetOp"] = 1;
  data["humanType"] = 3;
  data["ikemenShinkodo"] = 2;
  data["saw_asobikata"] = 1;
  data["reviewPop"] = 1;
  data["rewardFlg"] = 0;
  program.main->pro->_start();
  auto hub = std::make_shared<GameScene>();
  program.main->addChild(hub);
  hub->_start();
  HeyaScene& room = *hub->heyaScene;
  const double now = hub->_gsNowTime;
  data["rewardTime"] = now - 100'000;  // 1100 s left: "18 minutes" for the next 20 s
  auto pop = std::make_shared<rewardPop>();
  room.addChild(pop);
  pop->_init(room);
  pop->_open(now);
  const std::string shown = pop->kare_msg->text();
  double at = now;
  for (auto _ : state) {
    at += 41;
    if (at > now + 19'000) at = now;
    pop->reloadTime(at);
  }
  if (pop->kare_msg->text() != shown || pop->_type != rewardPop::kWaiting) state.SkipWithError("the wait text changed");
  hub->_remove();
}
BENCHMARK(BM_RewardPopFrameWithTheSameWaitText);

void BM_PreviewFirstNextAnswer(benchmark::State& state) {
  BenchProgram program;
  Main& main = *program.main;
  for (auto _ : state) {
    state.PauseTiming();
    // Every data file unparsed again, as at the first tap of a run.
    main._tables = std::make_unique<Tables>(&main);
    auto scene = std::make_shared<KaigyoScene>();
    state.ResumeTiming();
    scene->nextText();
    state.PauseTiming();
    if (scene->sentakuArr.size() != 504) state.SkipWithError("not every answer text was collected");
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PreviewFirstNextAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
