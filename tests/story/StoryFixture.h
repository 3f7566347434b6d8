#pragma once

// The real application object with the real opening scene and the shipped data files, on the
// headless stage: sounds go to a test output, sharing to a recorder, ads to fakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/BitmapDataMaster.h"
#include "core/MySoundManager.h"
#include "core/Pro.h"
#include "core/SoundMaster.h"
#include "core/SpineFixture.h"
#include "platform/ArtLibrary.h"
#include "platform/Audio.h"
#include "story/OpScene.h"

class RecordingSlot : public FakeSlot {
 public:
  void _start(pf::DisplayObject*) override { ++starts; }
  int starts = 0;
};

class StoryAds : public FakeAds {
 public:
  bool sinsaCheck() const override { return sinsa; }
  std::shared_ptr<IFAd> addFotter() override {
    footer = std::make_shared<RecordingSlot>();
    return footer;
  }
  void _adStopAll() override { ++stops; }
  bool sinsa = false;
  int stops = 0;
  std::shared_ptr<RecordingSlot> footer;
};

class StoryTest : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    pf::setPackageRoot(ROOMMATE_SOURCE_DIR);
    pf::setAudio(out);
  }
  void TearDown() override {
    SpineTest::TearDown();
    pf::setAudio(nullptr);
    package.reset();
  }

  // The program's scene list with the real opening; the other scenes are probes.
  Main::Services storyServices() {
    Main::Services s = services();
    for (auto& cls : s.scenes) {
      if (cls.name == "OpScene") cls = sceneClassOf<OpScene>("OpScene");
    }
    s.adManager = [this](Main&) {
      auto a = std::make_shared<StoryAds>();
      ads = a.get();
      storyAds = a.get();
      return a;
    };
    s.share = [this](Main&) { return tweet; };
    return s;
  }

  // The shipped data files with `opening` as "opening.txt"; called before startStory.
  void useOpening(const std::string& file) { useDataFile("opening.txt", file); }
  // The shipped data files with `text` as the data file `name`; called before startStory.
  void useDataFile(const std::string& name, const std::string& text) {
    if (!package) {
      package = std::make_unique<TempDir>();
      const std::filesystem::path folder = package->path() / "textfile";
      std::filesystem::create_directories(folder);
      for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(ROOMMATE_SOURCE_DIR) / "textfile")) {
        std::filesystem::copy_file(f.path(), folder / f.path().filename());
      }
      pf::setPackageRoot(package->path().string());
    }
    std::ofstream(package->path() / "textfile" / name, std::ios::trunc) << text;
  }

  // Main with its data files loaded and the first-run names in Pro.
  Main& startStory() {
    start(storyServices());
    frames(8);
    pf::runtime().dispatchPending();
    frames(12);  // the curtain has opened again
    main->pro->hinan_name_m = "ニシノ";
    main->pro->hinan_name_n = "ハルカ";
    main->pro->hinan_human = 0;
    return *main;
  }

  // Changes to the opening and steps frames until it has started.
  OpScene& enterOpening() {
    main->sceneController->toScene("OpScene");
    for (int i = 0; i < 200 && !main->sceneController->getStartScene(); ++i) frame();
    auto scene = std::dynamic_pointer_cast<OpScene>(main->sceneController->getStartScene());
    if (!scene) throw std::runtime_error("the opening did not start");
    opening = scene;
    return *scene;
  }

  void tapAt(double x, double y) {
    pf::Stage& st = pf::runtime().stage();
    st.pointerDown(x, y);
    st.pointerUp(x, y);
  }
  // A tap at the centre of the element's drawn bounds.
  void tapOn(const pf::DisplayObject& element) {
    const pf::Rect b = element.getBounds(nullptr);
    tapAt(b.x + b.width / 2, b.y + b.height / 2);
  }

  // The effects played since the last call, by catalogue name.
  std::vector<std::string> effectsPlayed() {
    std::vector<std::string> names;
    const auto& plays = out->plays();
    for (; seenPlays < plays.size(); ++seenPlays) {
      for (const auto& e : SoundMaster::effectCatalogue()) {
        const MySound* s = main->soundMaster->mySoundManager->se(e.name);
        if (s && s->sound && s->sound->data() == plays[seenPlays].sound) names.emplace_back(e.name);
      }
    }
    return names;
  }
  const std::string& tune() { return main->soundMaster->nowBGM(); }

  std::shared_ptr<pf::ManualAudio> out = std::make_shared<pf::ManualAudio>();
  std::shared_ptr<RecordingTweet> tweet = std::make_shared<RecordingTweet>();
  StoryAds* storyAds = nullptr;
  std::shared_ptr<OpScene> opening;
  std::size_t seenPlays = 0;
  std::unique_ptr<TempDir> package;
};
