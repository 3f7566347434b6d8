#pragma once

// The game hub on the real application object with the shipped data files, hosting the real
// story players of this layer; the hub's other parts are the hub tests' recording fakes.
#include "StoryFixture.h"
#include "game/HubFixture.h"
#include "platform/Amf3.h"
#include "story/TextWrite.h"
#include "story/ChoiceHeart.h"
#include "story/ConversationView.h"
#include "story/endingMovie.h"
#include "story/replayKaiwa.h"

class HubStoryTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    partCalls().clear();
    HubParts& p = hubParts();
    p.treeScene = [] { return std::make_shared<FakeTree>(); };
    p.selectScene = [] { return std::make_shared<FakeSelect>(); };
    p.miniKaiwa = [] { return std::make_shared<FakeKaiwa>(); };
    p.replayKaiwa = [] { return std::make_shared<replayKaiwa>(); };
    p.endingMovie = [] { return std::make_shared<endingMovie>(); };
    p.resultPop = [] { return std::make_shared<FakeResultPop>(); };
  }
  void TearDown() override {
    hub.reset();
    hubParts() = HubParts{};
    StoryTest::TearDown();
  }

  // The shipped data (or what the test put in their place), a man of `type` chosen and the
  // opening done, no first-start prompt; a hub on the stage, started.
  GameScene& enterHub(int type = 1) {
    startStory();
    pf::Value& save = data();
    save["op"] = 1;
    save["resetOp"] = 1;
    save["humanType"] = type;
    save["saw_asobikata"] = 1;
    save["reviewPop"] = 1;
    save["ikeName"][1] = main->pro->hinan_name_m;
    save["ikeName"][2] = main->pro->hinan_name_n;
    main->pro->hinan_human = type;
    hub = std::make_shared<GameScene>();
    main->addChild(hub);
    hub->_start();
    return *hub;
  }

  // An ending recorded by the hub and built as the pre-ending clip does at its cue: an episode
  // by man type and stage, a bad or happy ending by its number.
  endingMovie& playEpisode(int type, int stage, bool replay = false) {
    hub->_end_set(type, stage, false, false, replay);
    hub->_end_tukuru();
    return movie();
  }
  endingMovie& playEnding(int no, bool bad, bool replay = false) {
    hub->_end_set(0, no, bad, !bad, replay);
    hub->_end_tukuru();
    return movie();
  }
  endingMovie& movie() { return static_cast<endingMovie&>(*hub->ending_movie); }
  // A conversation replay started from the tree.
  replayKaiwa& replay(int type, int stage, int num) {
    hub->_open_replayKaiwa(type, stage, num);
    return replayer();
  }
  replayKaiwa& replayer() { return static_cast<replayKaiwa&>(*hub->replay_kaiwa); }
  ConversationPanel& panel() { return movie().panel(); }
  void tapText() { tapOn(*panel()._touch_erea); }
  // Taps the text area until the story closes; false when it does not within `taps`.
  bool tapToTheEnd(int taps = 200) {
    for (int i = 0; i < taps && movie().stat == 1; ++i) tapText();
    return movie().stat == 0;
  }
  // Completes the row being typed, then shows the next one.
  void nextRow() {
    if (movie().textWrite->isStart()) tapText();
    tapText();
  }
  // The save as the primary file holds it once every write has landed.
  pf::Value onDisk() {
    for (int i = 0; i < 3; ++i) {
      files->waitIdle();
      pf::runtime().dispatchPending();
      main->so->play_loop();
    }
    return pf::amf3::decode(files->read("dov_prim").bytes).value;
  }
  std::shared_ptr<pf::MovieClip> clip(const std::string& path) { return movie().child<pf::MovieClip>(path); }
  const pf::BitmapDataPtr& face() { return movie().portrait().face()->bitmapData(); }
  const pf::BitmapDataPtr& body() { return movie().portrait().body()->bitmapData(); }
  static pf::BitmapDataPtr art(const std::string& name) { return pf::ArtLibrary::shared().bitmap(name); }

  std::shared_ptr<GameScene> hub;
};
