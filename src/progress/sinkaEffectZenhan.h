#pragma once

#include <array>
#include <memory>
#include <vector>

#include "progress/EvolutionView.h"

class EvolutionEdge;
class EvolutionDrawnEdge;
class EvolutionNode;
class tukaHenka;
class kaihouHenka;

// The evolution effect's first half: the upper tree (levels 1 to 3) for a step from stage 1, 2
// or 3. Seven square node clips stand at the seven node places of the art, place k for look
// group k (stages 1, 2, 3, 4, 7, 10, 13); the six edges between them are built for each
// showing.
class sinkaEffectZenhan : public EvolutionView {
 public:
  sinkaEffectZenhan();
  ~sinkaEffectZenhan() override;

  void _init(sinkaEffect& host) override;
  // Puts the passing clip at the from-stage and the reached clip at the to-stage, gives every
  // node its stage's picture, rebuilds the edges and parks every clip on its first frame.
  void _set_human(int from, int to) override;

  // The node clips by number (index 0 empty): 1 the passing clip, 2 the reached one, 3 to 7 the
  // clips not taken.
  std::array<std::shared_ptr<EvolutionNode>, 8> caps;
  std::shared_ptr<tukaHenka> cap1;
  std::shared_ptr<kaihouHenka> cap2;
  // For each place 1 to 7 (index 0 empty) the number of the clip standing there; kept between
  // showings.
  std::array<int, 8> idxArray{0, 1, 2, 3, 4, 5, 6, 7};
  // The six edges as (from, to): 1-2, 1-3, 2-4, 2-7, 3-10, 3-13.
  static constexpr std::array<int, 6> gyouArr{1, 1, 2, 2, 3, 3};
  static constexpr std::array<int, 6> retuArr{2, 3, 4, 7, 10, 13};
  // The edge clips of this showing, in edge order.
  std::vector<std::shared_ptr<EvolutionEdge>> senArr;
  // Indexes in senArr of the taken edge and of its sibling (-1 for none).
  int henkaNo = -1;
  int kieruNo = -1;
  // The to-stage's sibling (0 for none).
  int hantaiNo = 0;
  // Indexes in senArr of the edges that emerge at cue 2.
  std::vector<int> detekuru;
  // Places whose node vanishes at cue 2 together with the sibling.
  std::vector<int> issyonikieru;

 protected:
  void cue1() override;
  void cue2() override;

 private:
  int placeOf(int clipNo) const;
  // Brings clip `clipNo` to `place` (exchanging places with the clip standing there) and gives
  // both clips their places' pictures; returns the place.
  int bringTo(int clipNo, int place);
  EvolutionNode& nodeAt(int place) const { return *caps[static_cast<std::size_t>(idxArray[place])]; }
  void buildEdges(int from, int to);

  std::shared_ptr<EvolutionDrawnEdge> takenEdge_;
};
