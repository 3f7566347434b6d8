/*
 * Runs the real Main on a hand-driven clock, with fakes in place of its scenes, ad manager and
 * install reporter. services() builds the fakes, start() hands them to a new Main and puts it on
 * the stage, and frame() then moves time and steps the runtime. The fakes write into one
 * process-wide call log, so a test can check the order of events that come from different objects.
 * SetUp resets the shared runtime, store and Main before a test starts anything, and TearDown
 * takes the pieces apart in dependency order.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "core/ServiceApi.h"
#include "platform/Amf3.h"
#include "platform/Browser.h"
#include "platform/Device.h"
#include "platform/PackageFiles.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TempDir.h"

// Where two save trees differ, "" when they do not: kinds must match (a whole number is no
// real), list entries by index, object members by name in any order.
inline std::string treeDifference(const pf::Value& a, const pf::Value& b, const std::string& at = "data") {
  // With the kinds known to be equal, the branches below test only a and may treat b the same way.
  if (a.type() != b.type()) return at + ": kind " + std::to_string(int(a.type())) + " vs " + std::to_string(int(b.type()));
  if (a.isList()) {
    if (a.size() != b.size()) return at + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " entries";
    for (std::size_t i = 0; i < a.size(); ++i) {
      // The first difference ends the search. The path grows on the way down, so entry 1 of a list
      // member x is reported as "data.x[1]".
      if (std::string d = treeDifference(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
    }
    return "";
  }
  if (a.isObject()) {
    for (const auto& [key, v] : a.members()) {
      if (!b.has(key)) return at + "." + key + ": only on the left";
      if (std::string d = treeDifference(v, b[key], at + "." + key); !d.empty()) return d;
    }
    // The loop above has compared the shared names, so this one only looks for names that a lacks.
    // Without it an extra member of b would pass unnoticed.
    for (const auto& [key, v] : b.members()) {
      if (!a.has(key)) return at + "." + key + ": only on the right";
    }
    return "";
  }
  return a == b ? "" : at + ": " + a.toString() + " vs " + b.toString();
}

// Everything the core does to scenes and services, in order.
struct CallLog {
  std::vector<std::string> calls;
  void add(std::string s) { calls.push_back(std::move(s)); }
  bool has(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }
  // Gives the first occurrence, so a call logged twice is placed by its earlier entry. An absent
  // string gives -1, which is below the real positions, so an order check needs has() beside it.
  long indexOf(const std::string& s) const {
    auto it = std::find(calls.begin(), calls.end(), s);
    return it == calls.end() ? -1 : it - calls.begin();
  }
};
// The static inside an inline function is one object for the whole program, so fakes and tests
// share it whichever source file they are built in. It outlives a test, which is why SetUp empties
// it.
inline CallLog& log() {
  static CallLog l;
  return l;
}

// A scene that records its life-cycle calls as "<Class>._start" and so on.
class ProbeScene : public SceneClip {
 public:
  explicit ProbeScene(std::string cls) : cls_(std::move(cls)) { log().add(cls_ + ".new"); }
  void _start() override {
    log().add(cls_ + "._start");
    // Runs after the entry is written, so whatever the hook causes stands behind "._start" in the
    // log.
    if (onStart) onStart();
  }
  void _remove() override { log().add(cls_ + "._remove"); }
  void _delete() override { log().add(cls_ + "._delete"); }
  void _taiki() override { log().add(cls_ + "._taiki"); }
  void _fukki() override { log().add(cls_ + "._fukki"); }
  void _chudan() override {
    log().add(cls_ + "._chudan");
    // The call is logged before the throw, so a test can still see that the suspension reached
    // this scene.
    if (throwOnSuspend) throw std::runtime_error("scene fault");
  }
  void _active() override { log().add(cls_ + "._active"); }

  // Static, because a test sets them before the scenes exist: the factories in services() build
  // those later. They apply to every ProbeScene at once.
  static inline std::function<void()> onStart;
  static inline bool throwOnSuspend = false;

 private:
  std::string cls_;
};

// The factory keeps its own copy of the name, since it can run long after the argument is gone.
// Each call builds a new scene and so logs another ".new".
inline SceneClass probeClass(const std::string& name) {
  return {name, [name] { return std::static_pointer_cast<IFScene>(std::make_shared<ProbeScene>(name)); }};
}

// Settings are stored and read back with no effect of their own. interAdCntAdd() only counts:
// reaching kirikaeCntMax triggers nothing here, and clear() leaves the count as it is.
class FakeInter : public IFInterAdMC {
 public:
  void setSceneChangeDispCnt(int c) override { kirikaeCntMax = c; }
  void setSceneChangeDispSec(int s) override { dispSec = s; }
  void setHouchiDispSec(int) override {}
  void setSceneChangeOn(bool on) override { sceneChange = on; }
  bool getSceneChangeOn() const override { return sceneChange; }
  void setHouchiOn(bool on) override { houchi = on; }
  bool getHouchiOn() const override { return houchi; }
  void setChudanFukkiOn(bool on) override { fukki = on; }
  bool getChudanFukkiOn() const override { return fukki; }
  void interAdCntAdd() override { ++kirikaeCntNow; }
  void ad_reload() override {}
  void clear() override { log().add("inter.clear"); }
  pf::DisplayObjectPtr displayObject() override { return clip; }
  bool sceneChange = true, houchi = true, fukki = true;
  std::shared_ptr<pf::Sprite> clip = std::make_shared<pf::Sprite>();
};

// A banner slot that counts its starts and stops.
class FakeSlot : public IFAd {
 public:
  void _start(pf::DisplayObject*) override {
    ++starts;
    started = true;
  }
  // Leaves the counter alone, so a test can tell this start from a refreshing one: started is true
  // while starts stays the same.
  void _start_no_reload(pf::DisplayObject*) override { started = true; }
  void _stop() override {
    ++stops;
    started = false;
  }
  void _reload_sec_over() override {}
  void _reload() override {}
  int starts = 0;
  int stops = 0;
  bool started = false;
};

class FakeAds : public IFAdManager {
 public:
  // Records whether Main::getInstance() already answers at the moment the ad manager is built.
  FakeAds() { log().add(std::string("ads.new:getInstance=") + (Main::getInstance() ? "yes" : "no")); }
  void useJishaZengamen(double) override {}
  void useJishaWall(pf::BitmapDataPtr, pf::BitmapDataPtr, pf::BitmapDataPtr) override {}
  void useInterAdMC() override {}
  std::shared_ptr<IFAd> addFotter() override { return footer = std::make_shared<FakeSlot>(); }
  std::shared_ptr<IFAd> addRectangle(int w) override {
    // Width 600 is kept in rectan600 and other widths in rectan480, so a 500 slot lands there too.
    // A second call replaces the kept slot.
    return (w == 600 ? rectan600 : rectan480) = std::make_shared<FakeSlot>();
  }
  IFInterAdMC* interAdMC() override { return &inter; }
  bool sinsaCheck() const override { return sinsa; }
  bool _is_disp_interAdMC() const override { return interShowing; }
  bool _is_disp_jishaWall() const override { return false; }
  bool _is_disp_jishaZengamen() const override { return false; }
  void _adChudanAll() override { log().add("ads.chudanAll"); }
  void _adActiveAll() override { log().add("ads.activeAll"); }
  void _adStopAll() override { log().add("ads.stopAll"); }
  // Answers false and leaves interShowing alone; a test that wants an interstitial on display sets
  // that field itself.
  bool _start_interAdMC() override {
    log().add("ads.startInter");
    return false;
  }
  void _start_jishaWall() override {}
  void _start_jishaZengamen() override {
    log().add("ads.startZengamen");
    ++zengamenCnt;
  }
  void _stop_interAdMC() override {}
  void _stop_jishaWall() override {}
  void _stop_jishaZengamen() override {}
  FakeInter inter;
  // Whether an ad page has loaded in this run.
  bool sinsa = false;
  bool interShowing = false;
  std::shared_ptr<FakeSlot> footer, rectan480, rectan600;
};

class FakeDB : public IFMyDB {
 public:
  // Logs the state of the program at the moment of the call, which could not be told afterwards:
  // the save's ini value, whether the services exist and whether the curtain is moving.
  void _install(const std::string&, const std::string&, MyFileObject& store, int os) override {
    log().add("db.install:os=" + std::to_string(os) + ":ini=" + std::to_string(store.data["ini"].toInt()));
    const Main* m = Main::getInstance();
    // The chain stops at the first null, so a missing Main is logged as "missing" instead of being
    // dereferenced.
    const bool services = m && m->adManager && m->sceneController && m->myClickManager && m->pro && m->soundMaster &&
                          m->bitmapDataMaster && m->_tables && m->textManager;
    log().add(std::string("db.install:services=") + (services ? "all" : "missing"));
    log().add(std::string("db.install:curtain=") +
              (m && m->sceneController && m->sceneController->curtain()->isPlaying() ? "playing" : "still"));
  }
};

// A share service that keeps what it was asked to share.
class RecordingTweet : public IFMyTweet {
 public:
  // Both lists grow together, so sent[i] and pictures[i] belong to the same request.
  void _send_for_image(const std::string& text, pf::BitmapDataPtr picture) override {
    sent.push_back(text);
    pictures.push_back(std::move(picture));
  }
  std::vector<std::string> sent;
  std::vector<pf::BitmapDataPtr> pictures;
};

// A fresh player, save store and application object per test, on an injected clock.
class SpineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::runtime().resetForTest();
    clock = std::make_shared<pf::ManualClock>();
    pf::runtime().setClock(clock);
    Main::resetForTest();
    log().calls.clear();
    dir = std::make_unique<TempDir>();
    files = std::make_shared<pf::PrivateFiles>(dir->path(), pf::postToRuntime());
    // Finds no older save and logs the name asked for, so a test starts from an empty store and
    // can see which names were looked up.
    MyFileObject::resetForTest(files, [](const std::string& name) -> std::optional<pf::Value> {
      log().add("legacy:" + name);
      return std::nullopt;
    });
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
    ProbeScene::onStart = nullptr;
    ProbeScene::throwOnSuspend = false;
    errors.clear();
    pf::runtime().setErrorHandler([this](const std::string& m) { errors.push_back(m); });
    pf::setPackageRoot(ROOMMATE_TEST_DATA);
    pf::setRandomSource(nullptr);
    // The fixed seed repeats the same draws in each run, once a source left by another test has
    // been dropped.
    pf::seedRandom(7);
  }
  void TearDown() override {
    // The order matters: Main is let go while its store still works, the store is detached before
    // the files go, and the folder is removed last.
    main.reset();
    Main::resetForTest();
    MyFileObject::resetForTest(nullptr);
    files.reset();
    dir.reset();
    pf::runtime().resetForTest();
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
    pf::setPackageRoot(ROOMMATE_SOURCE_DIR);
    pf::setRandomSource(nullptr);
    pf::setUrlOpener(nullptr);
  }

  Main::Services services() {
    Main::Services s;
    for (const char* n : {"StartScene", "GameScene", "TitleScene", "OpScene", "NameScene", "TudukeruScene",
                          "BadResetScene", "KaigyoScene"}) {
      s.scenes.push_back(probeClass(n));
    }
    s.adManager = [this](Main&) {
      auto a = std::make_shared<FakeAds>();
      // A plain pointer to an object owned by the returned shared_ptr. It is null until Main calls
      // this factory and valid only while the manager lives.
      ads = a.get();
      return a;
    };
    s.installReporter = [](Main&) {
      log().add("db.new");
      return std::make_shared<FakeDB>();
    };
    s.application = application;
    s.quit = [](int code) { log().add("quit:" + std::to_string(code)); };
    s.keepAwake = [](bool on) { log().add(on ? "awake:on" : "awake:off"); };
    return s;
  }

  Main& start(Main::Services s) {
    // main is assigned only after the constructor returns, so fakes called during construction
    // have to ask Main::getInstance() instead.
    main = std::make_shared<Main>(std::move(s));
    pf::runtime().stage().addChild(main);
    return *main;
  }
  Main& start() { return start(services()); }

  // One display frame, 1/24 s after the last.
  void frame(int64_t ms = 41) {
    clock->advance(ms);
    pf::runtime().step();
  }
  void frames(int n, int64_t ms = 41) {
    for (int i = 0; i < n; ++i) frame(ms);
  }
  // Main with its data files loaded, as after the title's opening.
  Main& startLoaded() {
    start();
    frames(8);
    // File texts arrive through the runtime's queue; this delivers what is still waiting after the
    // eighth frame.
    pf::runtime().dispatchPending();
    return *main;
  }
  pf::Value& data() { return main->so->data; }
  // The save as the primary file holds it once every write has landed.
  pf::Value onDisk() {
    // Each round lets a write finish, delivers its report and gives play_loop the chance to start
    // the next one. A single round would miss a save that had to wait for an earlier write.
    for (int i = 0; i < 3; ++i) {
      files->waitIdle();
      pf::runtime().dispatchPending();
      main->so->play_loop();
    }
    const auto read = files->read("dov_prim");
    return pf::amf3::decode(read.bytes).value;
  }
  int curtain() const { return main->sceneController->curtain()->currentFrame(); }
  void send(const std::string& type) {
    pf::Event e(type);
    application->dispatchEvent(e);
  }

  std::unique_ptr<TempDir> dir;
  std::shared_ptr<pf::PrivateFiles> files;
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::EventDispatcher> application = std::make_shared<pf::EventDispatcher>();
  std::shared_ptr<Main> main;
  FakeAds* ads = nullptr;
  std::vector<std::string> errors;
};
