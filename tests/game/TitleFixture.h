#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/MyClickManager.h"
#include "core/MyScroll.h"
#include "core/MySoundManager.h"
#include "core/Pro.h"
#include "core/SoundMaster.h"
#include "core/SpineFixture.h"
#include "game/Input_Pop.h"
#include "game/NameScene.h"
#include "game/OneLine.h"
#include "game/TitleScene.h"
#include "platform/Amf3.h"
#include "platform/Audio.h"
#include "platform/TextField.h"

// The real application object, its scenes probes unless a test says otherwise,
// sounds played through the test output.
class TitleTest : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    pf::setAudio(audio);
  }
  void TearDown() override {
    SpineTest::TearDown();
    pf::setAudio(nullptr);
  }

  // The real title and name entry; the other scenes probes.
  Main::Services gameServices() {
    Main::Services s = services();
    for (auto& c : s.scenes) {
      if (c.name == "TitleScene") c = sceneClassOf<TitleScene>("TitleScene");
      if (c.name == "NameScene") c = sceneClassOf<NameScene>("NameScene");
    }
    return s;
  }
  // Main with the given save keys set before the title starts.
  Main& startWith(std::vector<std::pair<std::string, pf::Value>> keys = {}) {
    start(gameServices());
    for (auto& [k, v] : keys) data()[k] = v;
    return *main;
  }
  // A played save: the opening done, man type 1.
  static std::vector<std::pair<std::string, pf::Value>> played() {
    return {{"op", 1}, {"resetOp", 1}, {"humanType", 1}};
  }

  // One turn of the loop: what arrived between frames, then a frame.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      pf::runtime().dispatchPending();
      frame();
    }
  }
  template <class T>
  std::shared_ptr<T> live() {
    return std::dynamic_pointer_cast<T>(main->sceneController->getStartScene());
  }
  // Frames until the title has started.
  TitleScene& title() {
    for (int i = 0; i < 40 && !live<TitleScene>(); ++i) tick();
    auto t = live<TitleScene>();
    if (!t) throw std::runtime_error("the title did not start");
    return *t;
  }
  // Frames until the title waits at its buttons.
  TitleScene& waiting() {
    TitleScene& t = title();
    for (int i = 0; i < 200 && t._stopFlg == 0; ++i) tick();
    return t;
  }
  NameScene& nameScene() {
    for (int i = 0; i < 150 && !live<NameScene>(); ++i) tick();
    auto s = live<NameScene>();
    if (!s) throw std::runtime_error("the name entry did not start");
    // The curtain opens over the new scene and takes the pointer until it has gone.
    for (int i = 0; i < 20 && main->sceneController->curtain()->parent(); ++i) tick();
    return *s;
  }

  // A press and a release at the centre of the element's drawn bounds.
  void tap(const pf::DisplayObjectPtr& obj) {
    const pf::Point c = centre(obj);
    stage().pointerDown(c.x, c.y);
    stage().pointerUp(c.x, c.y);
  }
  static pf::Point centre(const pf::DisplayObjectPtr& obj) {
    const pf::Rect b = obj->getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  pf::Stage& stage() { return pf::runtime().stage(); }

  // The names of the effects and tunes played since the last call.
  std::vector<std::string> sounds() {
    std::vector<std::string> names;
    const auto& plays = audio->plays();
    MySoundManager& m = *main->soundMaster->mySoundManager;
    for (; seen_ < plays.size(); ++seen_) {
      std::string name = "?";
      auto match = [&](const SoundMaster::CatalogueEntry& e, MySound* s) {
        if (s && s->sound && s->sound->data() == plays[seen_].sound) name = e.name;
      };
      for (const auto& e : SoundMaster::effectCatalogue()) match(e, m.se(e.name));
      for (const auto& e : SoundMaster::tuneCatalogue()) match(e, m.bgm(e.name));
      names.push_back(name);
    }
    return names;
  }
  using Names = std::vector<std::string>;

  // Lets the writes the store has started or queued reach the disk.
  void settle() {
    for (int i = 0; i < 50; ++i) {
      files->waitIdle();
      pf::runtime().dispatchPending();
      if (!main->so->isBusy()) return;
      frame();
    }
  }
  // The primary save file once the store's writes are done.
  pf::Value onDisk() {
    settle();
    auto r = files->read("dov_prim");
    if (r.status != pf::PrivateFiles::ReadResult::Status::Ok) return {};
    return pf::amf3::decode(r.bytes).value;
  }
  std::vector<std::uint8_t> diskBytes() {
    settle();
    return files->read("dov_prim").bytes;
  }
  // How many scenes of the class were built.
  static int built(const std::string& cls) {
    return static_cast<int>(std::count(log().calls.begin(), log().calls.end(), cls + ".new"));
  }
  // The next start of the program over the same save folder.
  void restart() {
    main->so->flushNow();
    files->waitIdle();
    main->removeFromParent();
    main.reset();
    Main::resetForTest();
    files = std::make_shared<pf::PrivateFiles>(dir->path(), pf::postToRuntime());
    MyFileObject::resetForTest(files);
    start(gameServices());
  }

  std::shared_ptr<pf::ManualAudio> audio = std::make_shared<pf::ManualAudio>();

 private:
  std::size_t seen_ = 0;
};

// The keyboard on its own over the real application object, opened as an owner opens it.
class KeyboardTest : public TitleTest {
 protected:
  Input_Pop& open(std::vector<std::pair<std::string, pf::Value>> keys = {}) {
    startWith(std::move(keys));
    tick(12);
    main->pro->_start();
    pop = std::make_shared<Input_Pop>();
    main->addChild(pop);
    pop->_start();
    pop->arakazime();
    sounds();
    return *pop;
  }
  std::string boxText(int waku) const {
    return (waku == 1 ? pop->myoziBox : pop->namaeBox)->child<pf::TextField>("name_txt")->text();
  }
  bool placeholderShown(int waku) const {
    return (waku == 1 ? pop->myoziBox : pop->namaeBox)->getChildByName("name_dummy")->visible();
  }
  pf::DisplayObjectPtr key(int row, int position) const {
    return pop->charLineArray[static_cast<std::size_t>(row)]->buttonArray[static_cast<std::size_t>(position + 1)];
  }
  // Scrolls the row into the middle of the key area, then taps the key.
  void tapKey(int row, int position) {
    scrollTo(row);
    tap(key(row, position));
  }
  void scrollTo(int row) {
    const auto& line = pop->charLineArray[static_cast<std::size_t>(row)];
    const pf::Rect window = pop->maskmc->getBounds(nullptr);
    const double lineY = line->localToGlobal({0, 0}).y;
    pop->_scroll->setY(pop->_scroll->y() + (window.y + window.height / 2) - lineY);
    pop->_loop();
  }
  std::string keyChar(int row, int position) const {
    return std::static_pointer_cast<pf::MovieClip>(key(row, position))->child<pf::TextField>("char_txt")->text();
  }

  std::shared_ptr<Input_Pop> pop;
};
