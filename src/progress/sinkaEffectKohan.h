#pragma once

#include <array>
#include <memory>

#include "progress/EvolutionView.h"

class kouhanToru;
class kohanToranai;

// The evolution effect's second half: the four chains of levels 3 to 5, for a step from stage
// 4 on. Column place i of the art holds the chain of branch head 4 + 3 × (i − 1); the taken
// column `set1` moves to the from-stage's chain, the three others (`set2` to `set4`) stand
// vanished.
class sinkaEffectKohan : public EvolutionView {
 public:
  sinkaEffectKohan();
  ~sinkaEffectKohan() override;

  void _init(sinkaEffect& host) override;
  void _set_human(int from, int to) override;

  std::shared_ptr<kouhanToru> set1;
  std::shared_ptr<kohanToranai> set2, set3, set4;
  // For each column place 1 to 4 (index 0 empty) the number of the column standing there;
  // kept between showings.
  std::array<int, 5> idxArray{0, 1, 2, 3, 4};

 protected:
  void cue1() override;
  void cue2() override;

 private:
  // The column place of a from-stage's chain: 1 for stages 4 and 5, 2 for 7 and 8, 3 for 10 and
  // 11, 4 for 13 and 14.
  static int mizikame_soroeru(int from);
  // Column n: 1 the taken one, 2 to 4 those not taken.
  pf::DisplayObject& column(int n) const;
  kohanToranai& notTaken(int n) const;
};
