/*
 * Shows a step in one of the four lower chains by moving the taken column to that chain and
 * letting the column it displaces take its old place. `_set_human` swaps the positions and the
 * `idxArray` entries together; slots 1 to 4 therefore stay a permutation of 1 to 4, which the next
 * showing starts from. `cue1` and `cue2` then start the taken column's two animations.
 */
#include "progress/sinkaEffectKohan.h"

#include <algorithm>

#include "core/Main.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "progress/kaihouHenkaMaru.h"
#include "progress/kohanToranai.h"
#include "progress/kouhanToru.h"
#include "progress/sinkaEffect.h"

sinkaEffectKohan::sinkaEffectKohan() : EvolutionView("sinkaEffectKohan") {
  set1 = pf::placeInHolder(*this, "set1", std::make_shared<kouhanToru>());
  set2 = pf::placeInHolder(*this, "set2", std::make_shared<kohanToranai>());
  set3 = pf::placeInHolder(*this, "set3", std::make_shared<kohanToranai>());
  set4 = pf::placeInHolder(*this, "set4", std::make_shared<kohanToranai>());
}

sinkaEffectKohan::~sinkaEffectKohan() = default;

void sinkaEffectKohan::_init(sinkaEffect& host) {
  parentMC = &host;
  GameScene* hub = host.hub();
  if (hub && set1 && set1->set1_maru) set1->set1_maru->_init(*hub);
}

// Integer division by the three stages of a chain: a table value of 10 gives (10 - 4) / 3 + 1 = 3.
int sinkaEffectKohan::mizikame_soroeru(int from) { return (Tables::action_kotei(from) - 4) / 3 + 1; }

kohanToranai& sinkaEffectKohan::notTaken(int n) const { return n == 2 ? *set2 : n == 3 ? *set3 : *set4; }

pf::DisplayObject& sinkaEffectKohan::column(int n) const {
  if (n == 1) return *set1;
  return notTaken(n);
}

void sinkaEffectKohan::_set_human(int from, int) {
  // `column` and `notTaken` dereference these pointers, so a missing column ends the call before
  // anything moves.
  if (!set1 || !set2 || !set3 || !set4) return;
  const int target = mizikame_soroeru(from);
  const int was = static_cast<int>(std::find(idxArray.begin() + 1, idxArray.end(), 1) - idxArray.begin());
  // From {0, 1, 2, 3, 4} with target 3, column 3 goes to place 1 and the taken column to place 3,
  // leaving {0, 3, 2, 1, 4}. If the taken column already stands there, nothing moves.
  if (was != target) {
    pf::DisplayObject& other = column(idxArray[static_cast<std::size_t>(target)]);
    const double x = set1->x(), y = set1->y();
    set1->setPosition(other.x(), other.y());
    other.setPosition(x, y);
    idxArray[static_cast<std::size_t>(was)] = idxArray[static_cast<std::size_t>(target)];
    idxArray[static_cast<std::size_t>(target)] = 1;
  }
  // The step within a chain: from its head (4, 5) or from the level below (5, 6), moved to
  // each column's own chain.
  const int first = from % 3 == 1 ? 4 : 5;
  // The stages depend on the place, not on the column: from 11 the base is 5, and places 1 to 4
  // get 5-6, 8-9, 11-12 and 14-15.
  for (int place = 1; place <= 4; ++place) {
    const int a = first + 3 * (place - 1), b = a + 1;
    const int n = idxArray[static_cast<std::size_t>(place)];
    if (n == 1) {
      set1->_changeHito(a, b);
    } else {
      notTaken(n)._changeHito(a, b);
    }
  }
  sinkoCnt = 0;
}

void sinkaEffectKohan::cue1() {
  if (set1) set1->_startAnim1();
}

void sinkaEffectKohan::cue2() {
  if (set1) set1->_startAnim2();
}
