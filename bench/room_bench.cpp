// The room: a fresh hub with its room built and started (play rebuilds both after every
// conversation and episode), one frame step of a room at rest while its name tag fades, the
// frame step of a busy room (20 bubbles under a held finger, 20 hearts flying) and that room
// drawn by the headless software back end; the catch-up of a long absence on resume, and the
// frame step of a running fever with the room full, alone and drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <tuple>

#include "BenchProgram.h"
#include "core/Pro.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "game/charTapHeart.h"
#include "game/kaisyuHukidasi.h"
#include "game/kareNameTag.h"
#include "game/kigenkaraHeart.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/sdl/Headless.h"

namespace {

// The program with a man at stage 2 and every prompt seen.
class Program : public BenchProgram {
 public:
  Program() {
    pf::Value& data = main->so->data;
    programrun::pastTheOpening(data, 3, 2);
    programrun::promptsSeen(data);
    data["meterMatome"] = pf::Value::list({40, 1, 1});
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

// The room filled afresh: 20 idle bubbles, each at `place(i)` with monologue `no(i)`, and 20
// hearts half-way along their curves to the gauge.
template <class Place>
void fill(HeyaScene& room, Place place) {
  for (const auto& bubble : room.talkArray) room.removeChild(bubble.get());
  room.talkArray.clear();
  room.talkCnt = 0;
  room.hukidasiZentaisu = {100, 0, 0, 0, 0, 0};
  for (int i = 0; i < HeyaScene::HUKIDASI_MAX; ++i) {
    const auto [no, x, y] = place(i);
    auto bubble = std::make_shared<kaisyuHukidasi>();
    room.addChild(bubble);
    bubble->_init(room, no, x, y);
    room.talkArray.push_back(bubble);
    ++room.talkCnt;
  }
  for (const auto& heart : room.heartArr) {
    heart->_remove();
    room.removeChild(heart.get());
  }
  room.heartArr.clear();
  for (int i = 0; i < 20; ++i) room.createHeart({60.0 + 26 * i, 560.0 + 12 * (i % 5)});
  for (const auto& heart : room.heartArr) {
    for (int step = 0; step < 20; ++step) heart->_loop();
  }
}

// One frame step that collects 20 idle bubbles under the held finger (each starting its
// vanish) while 20 hearts fly.
void BM_RoomFrameStepCollectingTwentyWhileTwentyHeartsFly(benchmark::State& state) {
  Program program;
  auto hub = program.enter();
  program.frames(80);
  HeyaScene& room = *hub->heyaScene;
  pf::runtime().stage().pointerDown(320, 270);
  const auto underFinger = [](int i) { return std::tuple{6, 312.0 + (i % 5) * 4, 262.0 + (i / 5) * 4}; };
  for (auto _ : state) {
    state.PauseTiming();
    fill(room, underFinger);
    state.ResumeTiming();
    room._loop();
  }
  benchmark::DoNotOptimize(room.ikkiniKesitakazu);
  program.leave(hub);
}
BENCHMARK(BM_RoomFrameStepCollectingTwentyWhileTwentyHeartsFly)->Unit(benchmark::kMicrosecond);

// The busy room as the player sees it (argument 1): 20 bubbles spread over the five spots, 20
// hearts in flight, drawn each frame (the bubbles sway, the hearts move); beside it (0) the same
// room with neither.
void BM_BusyRoomDrawnHeadless(benchmark::State& state) {
  Program program;
  auto hub = program.enter();
  program.frames(80);
  HeyaScene& room = *hub->heyaScene;
  const auto spread = [](int i) {
    static constexpr int kMonologue[] = {6, 8, 1, 3, 5};
    const int spot = i % 5 + 1;
    const kaisyuHukidasi::Box b = kaisyuHukidasi::boxOf(spot);
    const bool right = (i / 5) % 2 == 1, low = i / 10 == 1;
    return std::tuple{kMonologue[spot - 1], double(right ? b.x1 : b.x0), double(low ? b.y1 : b.y0)};
  };
  pf::sdl::HeadlessBackend out;
  int drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 1 && drawn % 10 == 0) fill(room, spread);
    program.frames(1);
    state.ResumeTiming();
    out.render(pf::runtime().stage());
    ++drawn;
  }
  program.leave(hub);
}
BENCHMARK(BM_BusyRoomDrawnHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The resume after 10^7 s away: the mood drains from the top to nothing (51 408 drain steps of
// the shipped tuning) and 20 bubbles come (of 83 333 attempts).
void BM_CatchUpOfTenMillionSeconds(benchmark::State& state) {
  Program program;
  auto hub = program.enter();
  program.frames(30);
  HeyaScene& room = *hub->heyaScene;
  pf::Value& data = program.main->so->data;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& bubble : room.talkArray) room.removeChild(bubble.get());
    room.talkArray.clear();
    room.talkCnt = 0;
    room.hukidasiZentaisu = {100, 0, 0, 0, 0, 0};
    room.kigenLevel = 5;
    room.kigenTap = 138;
    data["tyudan_time"] = hub->_gsNowTime - 1e10;
    state.ResumeTiming();
    room._active();
  }
  if (room.talkCnt != HeyaScene::HUKIDASI_MAX || room.kigenLevel != 0 || room.kigenTap != 0) {
    state.SkipWithError("the catch-up did not drain the mood and fill the room");
  }
  program.leave(hub);
}
BENCHMARK(BM_CatchUpOfTenMillionSeconds)->Unit(benchmark::kMillisecond);

// The busiest room: a running fever (its background shown) with 20 bubbles open (so none
// comes), 20 hearts flying to the gauge and 20 mood hearts flying to the man. `refill` puts the
// bubbles and both kinds of hearts back where they started, every tenth frame.
class FullFever {
 public:
  FullFever(Program& program, HeyaScene& room) : program_(program), room_(room) {
    room._startFever();
    for (int i = 0; i < 400 && room._is_fever() != 2; ++i) program.frames(1);
    for (int i = 0; i < 20; ++i) {
      auto heart = std::make_shared<kigenkaraHeart>();
      heart->setPosition(room.kigenHeartStartP.x, room.kigenHeartStartP.y);
      room.addChild(heart);
      heart->_init(room);
      room.kigenHeart.push_back(std::move(heart));
    }
  }
  bool started() const { return room_._is_fever() == 2; }
  void refill() {
    if (stepped_++ % 10 != 0) return;
    const auto spread = [](int i) {
      static constexpr int kMonologue[] = {6, 8, 1, 3, 5};
      const int spot = i % 5 + 1;
      const kaisyuHukidasi::Box b = kaisyuHukidasi::boxOf(spot);
      return std::tuple{kMonologue[spot - 1], double(b.x0 + (i / 5) * 8), double(b.y0 + (i / 5) * 6)};
    };
    fill(room_, spread);
    for (const auto& heart : room_.kigenHeart) {
      heart->_startReset(room_.kigenHeartStartP);
      heart->_setGoal(room_.kigenHeartEndP);
    }
  }
  // The fever held at its first second, so it never ends while measured.
  void holdFever() { room_.feverCnt = 1; }
  bool full() const {
    return room_._is_fever() == 2 && room_.talkCnt == HeyaScene::HUKIDASI_MAX && room_.heartArr.size() == 20 &&
           room_.kigenHeart[0]->pointNo != 0;
  }

 private:
  Program& program_;
  HeyaScene& room_;
  int stepped_ = 0;
};

// The room's frame step alone in that fever.
void BM_FeverFrameWithTheRoomFull(benchmark::State& state) {
  Program program;
  auto hub = program.enter();
  program.frames(30);
  HeyaScene& room = *hub->heyaScene;
  FullFever fever(program, room);
  if (!fever.started()) {
    state.SkipWithError("the fever did not start");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    fever.refill();
    fever.holdFever();
    state.ResumeTiming();
    room._loop();
  }
  if (!fever.full()) state.SkipWithError("the room was not full in a running fever");
  program.leave(hub);
}
BENCHMARK(BM_FeverFrameWithTheRoomFull)->Unit(benchmark::kMicrosecond);

// The same room drawn whole by the software back end (640 x 960), the fever background under
// it: each measured frame is the display frame that steps it and its drawing.
void BM_FeverRoomDrawnHeadless(benchmark::State& state) {
  Program program;
  auto hub = program.enter();
  program.frames(30);
  HeyaScene& room = *hub->heyaScene;
  FullFever fever(program, room);
  if (!fever.started()) {
    state.SkipWithError("the fever did not start");
    return;
  }
  pf::sdl::HeadlessBackend out;
  out.render(pf::runtime().stage());
  for (auto _ : state) {
    state.PauseTiming();
    fever.refill();
    fever.holdFever();
    state.ResumeTiming();
    program.frames(1);
    out.render(pf::runtime().stage());
  }
  if (!fever.full()) state.SkipWithError("the room was not full in a running fever");
  program.leave(hub);
}
BENCHMARK(BM_FeverRoomDrawnHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
