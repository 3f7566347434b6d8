#pragma once

// The live conversation through a real game hub on the headless stage: the real application
// object with the shipped data files, the real hub and conversation player; the tree, the
// selection, the ending player and the result screen are the hub tests' recording parts, and
// the evolution effect a small one that closes the conversation a few frames after it opens.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "core/MyClickManager.h"
#include "core/Tables.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "game/HubFixture.h"
#include "story/ConversationView.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"
#include "story/kaiwaHeartMC1.h"
#include "story/kaiwaHeartMC2.h"
#include "story/kaiwaPrePop.h"
#include "story/meterEffect.h"
#include "story/miniKaiwa.h"
#include "story/selectEffectHikari.h"
#include "story/tyutoHenka.h"

// The evolution effect: shown from `_set_map`, it closes the conversation on its third frame.
class FakeEffect : public IFSinkaEffect {
 public:
  void _init(IFSinkaEffectOwner& o) override { owner = &o; }
  void _set_map(int from, int to) override {
    maps.emplace_back(from, to);
    stat = 1;
    frames = 0;
  }
  void _loop() override {
    if (stat != 1 || ++frames < 3) return;
    stat = 5;
    setVisible(false);
    owner->_close_kaiwa();
  }
  IFSinkaEffectOwner* owner = nullptr;
  std::vector<std::pair<int, int>> maps;
  int frames = 0;
};

class ConversationTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    HubParts& p = hubParts();
    p.treeScene = [] { return std::make_shared<FakeTree>(); };
    p.selectScene = [] { return std::make_shared<FakeSelect>(); };
    p.miniKaiwa = [] { return std::make_shared<miniKaiwa>(); };
    p.endingMovie = [] { return std::make_shared<FakeEndingMovie>(); };
    p.resultPop = [] { return std::make_shared<FakeResultPop>(); };
    p.sinkaEffect = [this] {
      auto e = std::make_shared<FakeEffect>();
      effect = e.get();
      return e;
    };
  }
  void TearDown() override {
    hub.reset();
    hubParts() = HubParts{};
    StoryTest::TearDown();
  }

  // The save of a run of man `type` at `stage` with `points` on the meter, the opening done and
  // the hub's own popups and the meter tutorial seen; then a hub on the stage, started as the scene controller would.
  GameScene& enter(int type, int stage, int points = 0, int left = 0, int right = 0) {
    startStory();
    pf::Value& d = data();
    d["op"] = 1;
    d["resetOp"] = 1;
    d["saw_asobikata"] = 1;
    d["reviewPop"] = 1;
    d["saw_henkaMeter"] = 1;
    d["humanType"] = type;
    d["ikemenShinkodo"] = stage;
    d["ikeName"][1] = "ヤマダ";
    d["ikeName"][2] = "ミナミ";
    d["meterMatome"] = pf::Value::list({points, left, right});
    d["evoMemory"][1] = 1;
    main->pro->hinan_human = type;
    main->pro->hinan_name_m = "ヤマダ";
    main->pro->hinan_name_n = "ミナミ";
    main->so->flush();
    hub = std::make_shared<GameScene>();
    main->addChild(hub);
    hub->_start();
    // Scene changes from here on are the conversation's.
    main->sceneController->targetClass.clear();
    return *hub;
  }
  // Starts a conversation as the room does (the third one with the stage's episode pending).
  miniKaiwa& talk(int type, int stage, int n) {
    // A scene change the last close began is over first: its curtain takes the taps.
    for (int i = 0; i < 300 && main->sceneController->curtain()->isPlaying(); ++i) frame();
    data()["num_kaiwa"] = n - 1;
    if (n == 3) hub->_end_set(type, stage);
    hub->kaiwa_start(type, stage, n);
    return player();
  }
  miniKaiwa& player() { return static_cast<miniKaiwa&>(*hub->mini_kaiwa); }
  ConversationView& view() { return player().view(); }

  // Through the cover and the first tap.
  void pastTheCover() {
    frames(ConversationView::kCoverFrames);
    tapAt(320, 200);
  }
  void tapText() { tapOn(*view().panel._touch_erea); }
  // Rows presented as by taps until the choice is on screen.
  void toTheChoice() {
    for (int i = 0; i < 60 && !player()._select_tyu; ++i) tapText();
    ASSERT_TRUE(player()._select_tyu);
  }
  // Taps through the branch until the result meter runs.
  void toTheMeter() {
    for (int i = 0; i < 60 && !(player()._meterMC && player()._meterMC->step != 0) && player().stat == 1; ++i) {
      tapText();
      frame();
    }
  }
  // The whole answer k of the conversation started: choice, branch and result meter to the end.
  void answer(int k) {
    pastTheCover();
    toTheChoice();
    player().selectButton(k);
    frames(main->fps + 1);
    toTheMeter();
    for (int i = 0; i < 400 && player().stat == 1 && !effectShowing(); ++i) frame();
  }
  bool effectShowing() { return effect && effect->stat >= 1 && effect->stat <= 4; }
  pf::Value save() { return data(); }

  std::shared_ptr<GameScene> hub;
  FakeEffect* effect = nullptr;
};
