#pragma once

#include <array>
#include <memory>

#include "platform/MovieClip.h"

class Main;
class tukaHenka;
class kaihouTate;
class kaihouHenkaMaru;
class mikaiTate;
class tukaHenkaMaru;

// The column of the evolution effect's second half that the man takes: the square head `cap1`
// over two pairs of the art, each a vertical edge `sen` leading from above into a circular node
// `maru`. `set1` is the reached pair (a drawn-in edge and a reached node), `set2` the passing
// pair (an unopened edge and a passing node). A step from the head uses arrangement A, the
// reached pair above; a step from the level below uses arrangement B, the passing pair above.
class kouhanToru : public pf::MovieClip {
 public:
  kouhanToru();
  ~kouhanToru() override;

  // Arranges the chain of the from-stage's branch head for the step from it; the to-stage is
  // not used.
  void _changeHito(int from, int to);
  // Cue 1: the step's line draws in, and the node left passes.
  void _startAnim1();
  // Cue 2: the reached node's reveal; in arrangement A the edge below it emerges.
  void _startAnim2();

  Main* main;
  std::shared_ptr<tukaHenka> cap1;
  std::shared_ptr<pf::DisplayObjectContainer> set1, set2;
  std::shared_ptr<kaihouTate> set1_sen;
  std::shared_ptr<kaihouHenkaMaru> set1_maru;
  std::shared_ptr<mikaiTate> set2_sen;
  std::shared_ptr<tukaHenkaMaru> set2_maru;
  // 0 before the first arrangement, 1 arrangement A, 2 arrangement B.
  int stat = 0;
  // The pair in the upper slot [1] and in the lower slot [2]: 1 for set1, 2 for set2. Kept
  // between calls.
  std::array<int, 3> idxArray{0, 1, 2};

 private:
  // Exchanges the pairs' slots and stacking order, then stands them at the two heights.
  void arrange(bool set1Above, double upperY, double lowerY);
};
