/*
 * Builds a column of three nodes and two edges in the art's holders, then fills it for one branch
 * and holds every part on its vanished frame. The stages come from the branch head alone, so any
 * from-stage of a branch gives the same column.
 */
#include "progress/kohanToranai.h"

#include "core/Main.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "progress/mikaiTate.h"
#include "progress/toranaiHenkaMaru.h"

namespace {
constexpr int kVanished = 30;
}  // namespace

kohanToranai::kohanToranai() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "kohanToranai");
  cap1 = pf::placeInHolder(*this, "cap1", std::make_shared<toranaiHenka>());
  cap2 = pf::placeInHolder(*this, "cap2", std::make_shared<toranaiHenkaMaru>());
  cap3 = pf::placeInHolder(*this, "cap3", std::make_shared<toranaiHenkaMaru>());
  sen1 = pf::placeInHolder(*this, "sen1", std::make_shared<mikaiTate>());
  sen2 = pf::placeInHolder(*this, "sen2", std::make_shared<mikaiTate>());
}

kohanToranai::~kohanToranai() = default;

void kohanToranai::_changeHito(int from, int) {
  const int head = Tables::action_kotei(from);
  const std::shared_ptr<EvolutionNode> nodes[] = {cap1, cap2, cap3};
  for (int i = 0; i < 3; ++i) {
    if (!nodes[i]) continue;
    // The nodes take consecutive stages from the head down: head 4 gives 4, 5 and 6.
    nodes[i]->changeHito(head + i);
    nodes[i]->gotoAndStop(kVanished);
  }
  for (const auto& edge : {sen1, sen2}) {
    if (!edge) continue;
    // Both edges get the number of the middle node, 5 for head 4.
    edge->changNo(head + 1);
    edge->gotoAndStop(kVanished);
  }
}
