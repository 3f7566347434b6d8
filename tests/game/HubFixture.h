#pragma once

// The game hub on the real application object, with the roles of the layers above played by
// small recording parts.

#include <filesystem>
#include <string>
#include <vector>

#include "core/PlayedSounds.h"
#include "core/SpineFixture.h"
#include "core/MyClickManager.h"
#include "core/MySoundManager.h"
#include "core/Pro.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "game/HubParts.h"
#include "platform/Amf3.h"
#include "platform/Audio.h"
#include "platform/RewardedVideo.h"
#include "services/VideoRewards.h"

// What the parts were asked to do, in order ("tree._start", "kaiwa._start:2,5,3").
inline std::vector<std::string>& partCalls() {
  static std::vector<std::string> calls;
  return calls;
}
inline int countOf(const std::string& call) {
  return static_cast<int>(std::count(partCalls().begin(), partCalls().end(), call));
}

class FakeTree : public IFTreeScene {
 public:
  void _init(GameScene& owner) override {
    hub = &owner;
    partCalls().push_back("tree._init");
  }
  void _start() override {
    stat = 1;
    partCalls().push_back("tree._start");
  }
  void _loop() override { partCalls().push_back("tree._loop"); }
  void _modoru() override {
    stat = 0;
    partCalls().push_back("tree._modoru");
    hub->close_treeTw();
  }
  void _remove_event() override { partCalls().push_back("tree._remove_event"); }
  void _remove_tree() override { partCalls().push_back("tree._remove_tree"); }
  void _startRectan(bool bad, bool happy) override {
    partCalls().push_back("tree._startRectan:" + std::to_string(bad) + "," + std::to_string(happy));
  }
  void _chudan() override { partCalls().push_back("tree._chudan"); }
  GameScene* hub = nullptr;
};

class FakeSelect : public IFSelectScene {
 public:
  void _init(GameScene&) override { partCalls().push_back("select._init"); }
  // As the real selection does, it starts the room tune.
  void _start() override {
    partCalls().push_back("select._start");
    main->soundMaster->playBGM("heya_bgm");
  }
  void _remove() override { partCalls().push_back("select._remove"); }
};

// A conversation player (live or replay) that plays while the test says so.
template <class Role>
class FakePlayer : public Role {
 public:
  explicit FakePlayer(std::string n) : name(std::move(n)) {}
  void _init(GameScene&) override { partCalls().push_back(name + "._init"); }
  void _start(int t, int s, int n) override {
    this->stat = 1;
    partCalls().push_back(name + "._start:" + std::to_string(t) + "," + std::to_string(s) + "," + std::to_string(n));
  }
  void _loop() override { partCalls().push_back(name + "._loop"); }
  std::string name;
};
class FakeKaiwa : public FakePlayer<IFMiniKaiwa> {
 public:
  FakeKaiwa() : FakePlayer("kaiwa") {}
  void _remove() override { partCalls().push_back("kaiwa._remove"); }
  int _is_select() const override { return select; }
  int select = 0;
};
using FakeReplay = FakePlayer<IFReplayKaiwa>;

// The ending player: plays from `_setEndingNo` until the test ends its story.
class FakeEndingMovie : public IFEndingMovie {
 public:
  void _init(IFEndingHost& h) override {
    host = &h;
    partCalls().push_back("movie._init");
  }
  void _setEndingNo(int no, bool bad, bool happy, bool isNew, bool replay) override {
    stat = 1;
    replay_ = replay;
    partCalls().push_back("movie._setEndingNo:" + std::to_string(no) + "," + std::to_string(bad) + "," +
                          std::to_string(happy) + "," + std::to_string(isNew) + "," + std::to_string(replay));
  }
  void _loop() override { partCalls().push_back("movie._loop"); }
  void _remove() override { partCalls().push_back("movie._remove"); }
  bool _is_replay() const override { return replay_; }
  // The story's end, as the player reaches it.
  void end() {
    stat = 0;
    host->_result_open();
  }
  IFEndingHost* host = nullptr;
  bool replay_ = false;
};

// The result screen: shown from `_start` until the test closes it.
class FakeResultPop : public IFResultPop {
 public:
  void _init(GameScene& h) override {
    host = &h;
    partCalls().push_back("result._init");
  }
  void _start(int no, bool bad, bool happy) override {
    stat = 1;
    partCalls().push_back("result._start:" + std::to_string(no) + "," + std::to_string(bad) + "," +
                          std::to_string(happy));
  }
  void _remove() override { partCalls().push_back("result._remove"); }
  GameScene* host = nullptr;
};

class HubTest : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    partCalls().clear();
    pf::setAudio(audio);
    HubParts& p = hubParts();
    p.treeScene = [] { return std::make_shared<FakeTree>(); };
    p.selectScene = [] { return std::make_shared<FakeSelect>(); };
    p.miniKaiwa = [] { return std::make_shared<FakeKaiwa>(); };
    p.replayKaiwa = [] { return std::make_shared<FakeReplay>("replay"); };
    p.endingMovie = [] { return std::make_shared<FakeEndingMovie>(); };
    p.resultPop = [] { return std::make_shared<FakeResultPop>(); };
    beforeStart();
    startLoaded();
    // Past the first scene change, so the curtain covers nothing.
    frames(12);
  }
  void TearDown() override {
    hub.reset();
    hubParts() = HubParts{};
    // Each room takes the one video service; the next test starts without it.
    VideoRewards::resetForTest();
    pf::RewardedVideoNetwork::setFactory(nullptr);
    SpineTest::TearDown();
    pf::setAudio(nullptr);
  }

  // What a test suite changes before the application object starts (its package, say).
  virtual void beforeStart() {}

  // The save of a man chosen and the opening done, unless a test changes it.
  void playSave(int op = 1, int resetOp = 1) {
    data()["op"] = op;
    data()["resetOp"] = resetOp;
    data()["humanType"] = 2;
    main->pro->hinan_human = 2;
  }
  // A fresh hub on the stage, started as the scene controller would.
  GameScene& enter() {
    if (hub) hub->removeFromParent();
    hub = std::make_shared<GameScene>();
    main->addChild(hub);
    hub->_start();
    return *hub;
  }
  FakeTree& tree() { return static_cast<FakeTree&>(*hub->treeScene); }
  FakeEndingMovie& movie() { return static_cast<FakeEndingMovie&>(*hub->ending_movie); }
  FakeSlot& footer() { return *ads->footer; }

  // A tap at the centre of the element's drawn box.
  void tap(const pf::DisplayObject& target) {
    const pf::Rect b = target.getBounds(nullptr);
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    pf::runtime().stage().pointerDown(x, y);
    pf::runtime().stage().pointerUp(x, y);
  }
  void tap(const std::string& path, const pf::DisplayObjectContainer& in) { tap(*in.getChildByPath(path)); }

  // How often the effect has been played so far.
  int plays(const std::string& effect) { return effectPlays(*audio, *main, effect); }
  const std::string& tune() { return main->soundMaster->nowBGM(); }

  std::shared_ptr<pf::ManualAudio> audio = std::make_shared<pf::ManualAudio>();
  std::shared_ptr<GameScene> hub;
};
