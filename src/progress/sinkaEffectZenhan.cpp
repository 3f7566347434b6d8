/*
 * Shows a step in the upper tree with seven node clips that trade places and edge clips rebuilt
 * for each showing. Clip 1 plays the stage left, clip 2 the stage reached, and the other clips
 * fill the remaining places. `_set_human` arranges the nodes, lets `buildEdges` sort the edges
 * into taken, vanishing and emerging ones, and sets the starting frames; `cue1` and `cue2` then
 * play what was sorted. `idxArray` tells which clip stands at each place and carries over to the
 * next showing.
 */
#include "progress/sinkaEffectZenhan.h"

#include <algorithm>

#include "core/Main.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "progress/kaihouHenka.h"
#include "progress/kaihouNaname1_hidari.h"
#include "progress/kaihouNaname1_migi.h"
#include "progress/kaihouNaname2_hidari.h"
#include "progress/kaihouNaname2_migi.h"
#include "progress/mikaiNaname1_hidari.h"
#include "progress/mikaiNaname1_migi.h"
#include "progress/mikaiNaname2_hidari.h"
#include "progress/mikaiNaname2_migi.h"
#include "progress/sinkaEffect.h"
#include "progress/toranaiHenka.h"
#include "progress/tukaHenka.h"

namespace {

constexpr int kHidden = 30;    // an unopened edge hidden, a node vanished
constexpr int kEmerging = 31;  // an unopened edge's first emerging frame

// Where each edge clip stands, from the view's origin; the node places of the art fit them.
constexpr std::array<pf::Point, 6> kEdgeAt{{{-106, -142}, {21, -142}, {-229, 44}, {-138, 44}, {53, 44}, {144, 44}}};

// The stage on the other branch of the to-stage's parent.
int siblingOf(int to) {
  switch (to) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 7;
    case 7: return 4;
    case 10: return 13;
    case 13: return 10;
    // No sibling; `cue2` checks for this 0 before it looks up a place.
    default: return 0;
  }
}

// Edge clips by edge index: the drawn-in kind for the step taken, the unopened kind otherwise.
std::shared_ptr<EvolutionDrawnEdge> drawnEdge(std::size_t i) {
  // Edges 2 and 4 share one clip class, 3 and 5 the other. `kEdgeAt` and the edge lists use the
  // same index, so a new edge would need an entry in each of them.
  switch (i) {
    case 0: return std::make_shared<kaihouNaname1_hidari>();
    case 1: return std::make_shared<kaihouNaname1_migi>();
    case 2: case 4: return std::make_shared<kaihouNaname2_hidari>();
    default: return std::make_shared<kaihouNaname2_migi>();
  }
}
std::shared_ptr<EvolutionEdge> unopenedEdge(std::size_t i) {
  switch (i) {
    case 0: return std::make_shared<mikaiNaname1_hidari>();
    case 1: return std::make_shared<mikaiNaname1_migi>();
    case 2: case 4: return std::make_shared<mikaiNaname2_hidari>();
    default: return std::make_shared<mikaiNaname2_migi>();
  }
}

}  // namespace

sinkaEffectZenhan::sinkaEffectZenhan() : EvolutionView("sinkaEffectZenhan") {
  // The typed pointers share their clips with `caps[1]` and `caps[2]`: the loops over the nodes
  // and the calls special to these two reach the same objects.
  cap1 = std::make_shared<tukaHenka>();
  cap2 = std::make_shared<kaihouHenka>();
  caps[1] = cap1;
  caps[2] = cap2;
  for (std::size_t n = 3; n <= 7; ++n) caps[n] = std::make_shared<toranaiHenka>();
  for (std::size_t n = 1; n <= 7; ++n) pf::placeInHolder(*this, "cap" + std::to_string(n), caps[n]);
}

sinkaEffectZenhan::~sinkaEffectZenhan() = default;

void sinkaEffectZenhan::_init(sinkaEffect& host) {
  parentMC = &host;
  if (GameScene* hub = host.hub()) cap2->_init(*hub);
}

int sinkaEffectZenhan::placeOf(int clipNo) const {
  // `bringTo` only swaps entries, so a clip number stays in the array and the search finds it.
  const auto* at = std::find(idxArray.begin() + 1, idxArray.end(), clipNo);
  return static_cast<int>(at - idxArray.begin());
}

int sinkaEffectZenhan::bringTo(int clipNo, int place) {
  const int was = placeOf(clipNo);
  // Clip and occupant trade both screen position and array entry. With clip 2 at place 2 and place
  // 5 wanted, the clip from place 5 moves to place 2. Changing one without the other would make
  // `nodeAt` return the wrong clip.
  if (was != place) {
    EvolutionNode& moving = *caps[static_cast<std::size_t>(clipNo)];
    EvolutionNode& other = nodeAt(place);
    const double x = moving.x(), y = moving.y();
    moving.setPosition(other.x(), other.y());
    other.setPosition(x, y);
    idxArray[static_cast<std::size_t>(was)] = idxArray[static_cast<std::size_t>(place)];
    idxArray[static_cast<std::size_t>(place)] = clipNo;
  }
  // Both places may have a new clip, so both are given their stage again; if nothing moved, this
  // is the same place twice.
  nodeAt(place).changeHito(Tables::action_henko(place));
  nodeAt(was).changeHito(Tables::action_henko(was));
  return place;
}

void sinkaEffectZenhan::_set_human(int from, int to) {
  // The second move cannot disturb the first, since the two places differ. With clips 1 and 2 at
  // places 1 and 2, and places 2 and 4 wanted, clip 1 first trades with clip 2; clip 2 then goes
  // from place 1 to 4, and the clip from place 4 ends at place 1.
  const int fromPlace = bringTo(1, Tables::action_kotei_straight(from));
  const int toPlace = bringTo(2, Tables::action_kotei_straight(to));
  for (int place = 1; place <= 7; ++place) {
    if (place != fromPlace && place != toPlace) nodeAt(place).changeHito(Tables::action_henko(place));
  }
  // Has to be set before `buildEdges`, which uses it to find the vanishing edge.
  hantaiNo = siblingOf(to);
  buildEdges(from, to);

  sinkoCnt = 0;
  for (std::size_t n = 1; n <= 7; ++n) {
    caps[n]->gotoAndStop(1);
    // `buildEdges` has just added the new edges above the nodes, so the nodes are raised over them
    // again.
    raiseToTop(caps[n].get());
  }

  issyonikieru.clear();
  // These are places, not stages. They vanish at `cue2` together with the sibling: places 6 and 7
  // along with stage 3, or places 4 and 5 along with stage 2.
  if (to == 2) issyonikieru = {6, 7};
  if (to == 3) issyonikieru = {4, 5};
  // Below the second level only the branch taken before stays.
  std::vector<int> gone;
  if (to == 4 || to == 7) gone = {3, 6, 7};
  if (to == 10 || to == 13) gone = {2, 4, 5};
  // Must follow the loop that sets the nodes to frame 1, or these would be visible again.
  for (int place : gone) nodeAt(place).gotoAndStop(kHidden);
}

// Sorts the edges by their part in the step. For 2 to 7, edge 2-7 is the taken one, 2-4 is the one
// to vanish, 1-2 stays visible as the route, and the rest start hidden.
void sinkaEffectZenhan::buildEdges(int from, int to) {
  for (const auto& edge : senArr) edge->removeFromParent();
  senArr.clear();
  detekuru.clear();
  takenEdge_.reset();
  // -1 stands for no such edge; `cue1` tests it before using it as an index.
  henkaNo = kieruNo = -1;
  const auto successors = main->_tables->getEvoNo(to);

  for (std::size_t i = 0; i < gyouArr.size(); ++i) {
    const int edgeFrom = gyouArr[i], edgeTo = retuArr[i];
    const bool taken = edgeFrom == from && edgeTo == to;
    std::shared_ptr<EvolutionEdge> edge;
    if (taken) {
      takenEdge_ = drawnEdge(i);
      edge = takenEdge_;
    } else {
      edge = unopenedEdge(i);
    }
    edge->setPosition(kEdgeAt[i].x, kEdgeAt[i].y);
    addChild(edge);
    edge->changNo(edgeTo);
    // One edge is added per index without gaps, so `senArr[i]` is edge i and the indexes kept
    // below can be used on it later.
    senArr.push_back(edge);

    const int index = static_cast<int>(i);
    if (taken) {
      // The taken edge and its sibling both wait on frame 1 until `cue1` plays them, one being
      // drawn in and the other vanishing.
      takenEdge_->stopWithArrow(1);
      henkaNo = index;
    } else if (edgeFrom == from && edgeTo == hantaiNo) {
      edge->gotoAndStop(1);
      kieruNo = index;
    } else {
      edge->gotoAndStop(kHidden);
      if (edgeFrom == 1 && edgeTo == from) {
        // The edge travelled into the from-stage shows the run's route.
        if (auto route = std::dynamic_pointer_cast<EvolutionRouteEdge>(edge)) route->setKuro();
        edge->gotoAndStop(1);
      } else if (edgeFrom != 1 && std::find(successors.begin(), successors.end(), edgeTo) != successors.end()) {
        // The edge stays hidden until `cue2`. In the step 1 to 2 this picks the edges that end in
        // a successor of 2; edges out of stage 1 are left out.
        detekuru.push_back(index);
      }
    }
  }
}

void sinkaEffectZenhan::cue1() {
  // The stage left, the taken edge and the sibling's edge start in the same call, so the choice
  // and the rejected way are seen together.
  cap1->gotoAndPlay(1);
  if (takenEdge_) takenEdge_->playWithArrow(1);
  if (kieruNo >= 0) senArr[static_cast<std::size_t>(kieruNo)]->gotoAndPlay(1);
}

void sinkaEffectZenhan::cue2() {
  cap2->gotoAndPlay(1);
  // The sibling is given as a stage and needs converting to its place, whereas `issyonikieru`
  // already holds places.
  if (hantaiNo != 0) nodeAt(Tables::action_kotei_straight(hantaiNo)).gotoAndPlay(1);
  for (int place : issyonikieru) nodeAt(place).gotoAndPlay(1);
  // Starts at the first emerging frame, past the vanishing part that `cue1` plays from frame 1 on
  // the sibling's edge.
  for (int e : detekuru) senArr[static_cast<std::size_t>(e)]->gotoAndPlay(kEmerging);
}
