#pragma once

#include <memory>

#include "platform/MovieClip.h"

class Main;
class toranaiHenka;
class toranaiHenkaMaru;
class mikaiTate;

// A column of the evolution effect's second half that the man does not take: one branch chain,
// the square head over two circular nodes, each joined to the one above by a vertical edge.
// It stands vanished throughout a showing.
class kohanToranai : public pf::MovieClip {
 public:
  kohanToranai();
  ~kohanToranai() override;

  // Shows the chain of the from-stage's branch head, vanished; the to-stage is not used.
  void _changeHito(int from, int to);

  Main* main;
  std::shared_ptr<toranaiHenka> cap1;
  std::shared_ptr<toranaiHenkaMaru> cap2, cap3;
  std::shared_ptr<mikaiTate> sen1, sen2;
};
