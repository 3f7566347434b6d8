#pragma once

// The personality tree screen in a hub on the real application object, the program's own data
// files and art; the story players and the result screen are the hub fixture's recording parts.

#include <memory>
#include <stdexcept>
#include <string>

#include "core/BitmapDataMaster.h"
#include "core/MyClickManager.h"
#include "core/MyScroll.h"
#include "game/HubFixture.h"
#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"
#include "progress/TreeScene.h"
#include "progress/containerPop.h"
#include "progress/miniDummy.h"
#include "progress/seikakuCapcel.h"
#include "progress/seikakuHeartDummy.h"
#include "progress/seikakuMC.h"
#include "services/treeRectanAd.h"

// The shared picture of an art symbol, and the picture a code-built holder shows.
inline pf::BitmapDataPtr art(const std::string& symbol) { return pf::ArtLibrary::shared().bitmap(symbol); }
inline pf::BitmapDataPtr shown(const std::shared_ptr<pf::Bitmap>& picture) {
  return picture ? picture->bitmapData() : nullptr;
}
inline seikakuMC::Edge& edgeOf(seikakuMC& c, int from, int to) {
  for (auto& e : c.edges) {
    if (e.from == from && e.to == to) return e;
  }
  throw std::out_of_range("no edge");
}
// The symbol of the picture an edge of the chart shows ("" for none).
inline std::string edgePicture(seikakuMC& c, int from, int to) {
  const pf::BitmapDataPtr b = shown(edgeOf(c, from, to).barBit);
  for (const std::string& name : pf::ArtLibrary::shared().symbols()) {
    if (name.rfind("sen_", 0) == 0 && art(name) == b) return name;
  }
  return b ? "?" : "";
}

class TreeTest : public HubTest {
 protected:
  // The current man.
  static constexpr int kMan = 2;

  // The tree's edges and pictures come from the program's own data files.
  void beforeStart() override { pf::setPackageRoot(ROOMMATE_SOURCE_DIR); }

  void SetUp() override {
    HubTest::SetUp();
    hubParts().treeScene = [] { return std::make_shared<TreeScene>(); };
    playSave();
    // No first-start prompts over the room.
    data()["saw_asobikata"] = 1;
    data()["reviewPop"] = 1;
    firstEpisodeSeen(kMan);
  }

  void firstEpisodeSeen(int type) { data()["endComp"][(type - 1) * 15 + 1] = 1; }
  // The route of the run: the stages reached at levels 1 to 5 (0: not yet) and the current one.
  void route(std::initializer_list<int> stages, int now) {
    int level = 1;
    for (const int s : stages) {
      data()["evoMemory"][level++] = s;
      if (s != 0) data()["sugataArray"][kMan][s] = 1;
    }
    data()["ikemenShinkodo"] = now;
  }

  TreeScene& screen() { return static_cast<TreeScene&>(*hub->treeScene); }
  // A fresh hub with its tree opened from the room, and the opening fade done.
  TreeScene& open() {
    enter();
    hub->_openTree();
    frames(6);
    return screen();
  }
  seikakuMC& chart() { return *screen().treeArray.at(0)->listMC; }

  // A press on the element's centre and its release `ms` later, `dy` lower: the finger moves
  // there in steps of 5 pixels, so a list that follows it keeps the element under it.
  void pressAndRelease(const pf::DisplayObject& target, int64_t ms, double dy = 0) {
    const pf::Rect b = target.getBounds(nullptr);
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    pf::Stage& stage = pf::runtime().stage();
    stage.pointerDown(x, y);
    clock->advance(ms);
    for (double d = 5; d <= dy; d += 5) stage.pointerMove(x, y + d);
    stage.pointerMove(x, y + dy);
    stage.pointerUp(x, y + dy);
  }

  // Frames until the pre-ending clip has built the ending player (its cue at frame 22 or 73).
  void toEndingPlayer() {
    for (int i = 0; i < 80 && !hub->ending_movie; ++i) frame();
    ASSERT_TRUE(hub->ending_movie);
  }

  // Which colour layer of the cover shows.
  std::string coverColour() {
    for (const char* layer : {"_cream", "_black", "_white"}) {
      if (screen().fadeMC->getChildByPath(std::string("fadeMC.") + layer)->visible()) return layer;
    }
    return "";
  }
};
