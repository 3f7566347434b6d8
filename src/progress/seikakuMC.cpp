/*
 * Draws one man's tree from the save data and passes taps on its nodes to the tree screen. The
 * constructor puts the clips in their holders, `_init` gives them their pictures, and `_reload`
 * lays the saved state over these by swapping bitmaps, so `_init` has to come first. `_reload`
 * draws the route, the next steps and the veils only for the man whose number is `humanType`.
 * Stage and heart numbers index the arrays directly, which leaves slot 0 empty. `_remove` ends the
 * listening of nodes and hearts.
 */
#include "progress/seikakuMC.h"

#include <iostream>
#include <string>
#include <vector>

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/MyScroll.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "platform/TextField.h"
#include "progress/TreeScene.h"
#include "progress/containerPop.h"
#include "progress/miniMaruDummy.h"
#include "progress/seikakuHeartDummy.h"
#include "progress/seikakuMaruCapcel.h"

namespace {

// Stages drawn in square frames; the others are circular.
bool squareStage(int s) { return s <= 4 || s == 7 || s == 10 || s == 13; }

// The heart under a final stage, 0 for any other stage.
int heartOf(int finalStage) {
  // The 0 doubles as "no heart": a run that has not reached level 5 has 0 in that slot and gets 0
  // back, which `_reload` tests for.
  switch (finalStage) {
    case 6: return 1;
    case 9: return 2;
    case 12: return 3;
    case 15: return 4;
    default: return 0;
  }
}

// Thumbnails, badges and edges take no taps, nor does anything inside them: a tap on a node
// reaches its frame.
void takeNoTaps(pf::DisplayObject* part) {
  // A badge or holder that the art lacks arrives here as null.
  if (!part) return;
  part->setMouseEnabled(false);
  if (auto* box = part->asContainer()) box->setMouseChildren(false);
}

std::string edgeHolder(int a, int b) { return "_" + std::to_string(a) + "go" + std::to_string(b); }

// What a route through one stage at level 2 or 3 leaves out of reach: the thumbnails and hearts
// it veils. A level-3 rule holds only below its level-2 stage.
struct Veil {
  int level;
  int stage;
  int below;  // the level-2 stage of a level-3 rule, else 0
  std::vector<int> stages;
  std::vector<int> hearts;
};
// The rows mirror each other. At level 2 the choice veils the whole other half of the tree with
// its two hearts; at level 3 the row for 4 veils the chain under 7, and the row for 7 the chain
// under 4.
const std::vector<Veil>& veils() {
  static const std::vector<Veil> table{
      {2, 2, 0, {3, 10, 11, 12, 13, 14, 15}, {3, 4}}, {3, 4, 2, {7, 8, 9}, {2}},   {3, 7, 2, {4, 5, 6}, {1}},
      {2, 3, 0, {2, 4, 5, 6, 7, 8, 9}, {1, 2}},       {3, 10, 3, {13, 14, 15}, {4}}, {3, 13, 3, {10, 11, 12}, {3}},
  };
  return table;
}

}  // namespace

seikakuMC::seikakuMC(int type, containerPop* frame, TreeScene* tree)
    : myNumber(type), main(Main::getInstance()),
      edges{{{1, 2, {}}, {1, 3, {}}, {2, 4, {}}, {2, 7, {}}, {3, 10, {}}, {3, 13, {}}, {4, 5, {}}, {5, 6, {}},
             {7, 8, {}}, {8, 9, {}}, {10, 11, {}}, {11, 12, {}}, {13, 14, {}}, {14, 15, {}}}} {
  if (frame) {
    parentMC = frame;
    grandParentMC = tree;
  }
  pf::ArtLibrary::shared().build(*this, "seikakuMC");
  for (int s = 1; s <= 15; ++s) {
    const std::string n = std::to_string(s);
    // The round kinds derive from the square ones, so both fit the same arrays and later code need
    // not tell them apart.
    caps[s] = squareStage(s) ? std::make_shared<seikakuCapcel>() : std::make_shared<seikakuMaruCapcel>();
    pf::placeInHolder(*this, "cap" + n, caps[s]);
    cars[s] = squareStage(s) ? std::make_shared<miniDummy>() : std::make_shared<miniMaruDummy>();
    pf::placeInHolder(*this, "car" + n, cars[s]);
    badges[s] = child<pf::MovieClip>("badge" + n);
  }
  for (int k = 1; k <= 4; ++k) {
    hearts[k] = std::make_shared<seikakuHeartDummy>();
    pf::placeInHolder(*this, "happy_" + std::to_string(k), hearts[k]);
  }
}

seikakuMC::~seikakuMC() = default;

bool seikakuMC::isCurrentMan() const { return myNumber == main->so->data["humanType"].toInt(); }

int seikakuMC::evoMemory(int level) const { return main->so->data["evoMemory"][level].toInt(); }

// Building ---------------------------------------------------------------------------------------

void seikakuMC::_init() {
  BitmapDataMaster& bitmaps = *main->bitmapDataMaster;
  for (int s = 1; s <= 15; ++s) {
    cars[s]->_init(myNumber, s);
    takeNoTaps(cars[s].get());
    takeNoTaps(badges[s].get());
  }
  for (int s = 1; s <= 15; ++s) caps[s]->_init(*this, s);
  for (Edge& e : edges) {
    auto holder = child<pf::DisplayObjectContainer>(edgeHolder(e.from, e.to));
    takeNoTaps(holder.get());
    // This is the plain bar; the route and the next steps later swap the picture on the same
    // bitmap. Without a holder `barBit` stays null and `show` does nothing.
    if (holder) e.barBit = pf::showCentredIn(*holder, bitmaps.getBar_M(main->_tables->getEvoBar(e.from, e.to)));
  }
  for (int k = 1; k <= 4; ++k) hearts[k]->_init(myNumber, k, *this);
  for (int k = 1; k <= 4; ++k) {
    auto holder = child<pf::DisplayObjectContainer>("happyBard_" + std::to_string(k));
    takeNoTaps(holder.get());
    if (holder) happyBar[k] = pf::showCentredIn(*holder, bitmaps.getBar_H(1));
  }
  // Comes last because it swaps pictures on the bitmaps made above.
  _reload();
}

void seikakuMC::show(const std::shared_ptr<pf::Bitmap>& picture, pf::BitmapDataPtr bitmap) {
  if (picture) pf::showCentred(*picture, std::move(bitmap));
}

seikakuMC::Edge* seikakuMC::edge(int a, int b, const char* what) {
  // The direction counts: 2 to 4 is found, 4 to 2 is not. A route in the save data may hold such a
  // pair, so callers have to handle null.
  for (Edge& e : edges) {
    if (e.from == a && e.to == b) return &e;
  }
  std::cerr << "tree: man " << myNumber << ": " << what << " " << a << "-" << b
            << " is no edge of the tree; not drawn\n";
  return nullptr;
}

// Loading the save data ---------------------------------------------------------------------------

void seikakuMC::_reload() {
  const pf::Value& data = main->so->data;
  // Hearts go first, because the link of the final stage below asks `_is_kaiho`, which `_change`
  // sets here.
  for (int k = 1; k <= 4; ++k) hearts[k]->_change(myNumber, k);
  if (isCurrentMan()) {
    const int now = data["ikemenShinkodo"].toInt();
    // The number indexes `caps`, where slot 0 is empty and 15 is the last, so a value outside the
    // range is reported instead of used.
    if (now >= 1 && now <= 15) {
      caps[now]->_change(0);
    } else {
      std::cerr << "tree: man " << myNumber << ": ikemenShinkodo " << now << " is no stage; no current stage drawn\n";
    }
    drawRoute();
    // The link of a reached final stage to its seen heart keeps the one link picture.
    if (const int k = heartOf(evoMemory(5)); k != 0 && hearts[k]->_is_kaiho()) {
      show(happyBar[k], main->bitmapDataMaster->getBar_H(1));
    }
    erandenai_kesu();
  }
  for (int s = 1; s <= 15; ++s) {
    if (badges[s]) badges[s]->setVisible(false);
    // Any value but 0 changes the thumbnail here, whereas the node frame takes taps only when the
    // value is exactly 1.
    if (data["sugataArray"][myNumber][s].toInt() != 0) cars[s]->_change(myNumber, s);
  }
  _reloadHitorigoto();
  // Drawn after the route, so an edge that belongs to both ends up with the next-step picture.
  if (isCurrentMan()) drawNextSteps();
}

void seikakuMC::drawRoute() {
  for (int i = 1; i <= 4; ++i) {
    const int a = evoMemory(i), b = evoMemory(i + 1);
    // Neighbouring levels form the edges: 1, 2, 7, 0, 0 draws 1-2 and 2-7. A zero drops just the
    // pairs it is part of, and the loop goes on.
    if (a == 0 || b == 0) continue;
    if (Edge* e = edge(a, b, "route")) {
      show(e->barBit, main->bitmapDataMaster->getBar_K(main->_tables->getEvoBar(a, b)));
    }
  }
}

void seikakuMC::drawNextSteps() {
  const int s = main->so->data["ikemenShinkodo"].toInt();
  if (s < 1 || s > 15) return;  // reported with the current stage
  for (const int next : main->_tables->getEvoNo(s)) {
    // The list of successors ends at its first 0, so a stage without successors draws nothing.
    if (next == 0) return;
    if (Edge* e = edge(s, next, "next step")) {
      show(e->barBit, main->bitmapDataMaster->getBar_I(myNumber, Tables::_barNoHosei(next)));
    }
  }
}

void seikakuMC::_reloadHitorigoto() {
  const pf::Value& data = main->so->data;
  for (int k = 1; k <= 15; ++k) {
    const auto& badge = badges[k];
    if (!badge) continue;
    // Hidden before the count is read, so a badge whose count has dropped to 0 disappears when
    // this runs on its own, without `_reload`.
    badge->setVisible(false);
    const int unseen = data["newHitorigoto"][myNumber][k][0].toInt();
    if (unseen <= 0) continue;
    badge->setVisible(true);
    if (auto num = badge->child<pf::TextField>("_hontai._num")) num->setText(std::to_string(unseen));
  }
}

void seikakuMC::erandenai_kesu() {
  // Indexed by level. Slots 0 and 1 are fillers, since the rows use levels 2 and 3; a level not
  // yet reached is 0 and matches no row.
  const int reached[] = {0, 0, evoMemory(2), evoMemory(3)};
  for (const Veil& v : veils()) {
    // More than one row can apply. A run through 2 and then 7 matches the row for 2, which veils
    // 3, 10 to 15 and hearts 3 and 4, and the row for 7 below 2, which veils 4 to 6 and heart 1.
    // Stages 1, 2, 7, 8, 9 and heart 2 stay clear.
    if (reached[v.level] != v.stage || (v.below != 0 && reached[2] != v.below)) continue;
    for (const int s : v.stages) cars[s]->_onMask();
    for (const int k : v.hearts) hearts[k]->_onMask();
  }
}

// Taps ---------------------------------------------------------------------------------------------

bool seikakuMC::countsAsTap(const pf::MouseEvent& e) const {
  // Without a scroll list there is no drag to tell apart from a tap, so any release counts.
  if (!parentMC || !parentMC->myScroll) return true;
  return parentMC->myScroll->isTap(e.stageY);
}

void seikakuMC::_touchEvent(int stage) {
  // The node frame has already applied `countsAsTap` before calling this. The button sound plays
  // even when there is no tree to open the popup.
  if (grandParentMC) grandParentMC->onSyousai(myNumber, stage);
  main->soundMaster->playSE("button");
}

void seikakuMC::_remove() {
  // Frames and hearts that never started listening are asked to leave as well, so no record is
  // needed of which ones did.
  for (int s = 1; s <= 15; ++s) caps[s]->_remove();
  for (int k = 1; k <= 4; ++k) hearts[k]->_remove();
}
