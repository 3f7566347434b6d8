/*
 * Chooses a node's thumbnail from the save on each `changeHito`, so calling it again after the
 * save changes refreshes the picture held in `hitoBmp`.
 */
#include "progress/EvolutionNode.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "platform/ArtLibrary.h"

EvolutionNode::EvolutionNode(std::string_view symbol, int lockedNo) : main(Main::getInstance()), lockedNo_(lockedNo) {
  pf::ArtLibrary::shared().build(*this, symbol);
}

void EvolutionNode::changeHito(int stage) { showPicture(obtained(stage) ? manPicture(stage) : lockedPicture()); }

int EvolutionNode::humanType() const { return main->so->data["humanType"].toInt(); }

bool EvolutionNode::obtained(int stage) const {
  const pf::Value& data = main->so->data;
  // Any value other than 1 counts as not obtained.
  return data["sugataArray"][humanType()][stage].toInt() == 1;
}

pf::BitmapDataPtr EvolutionNode::manPicture(int stage) const { return main->bitmapDataMaster->getCar(humanType(), stage); }

// Type 0 holds the locked pictures: `getCar(0, 1)` is the circular one.
pf::BitmapDataPtr EvolutionNode::lockedPicture() const { return main->bitmapDataMaster->getCar(0, lockedNo_); }

void EvolutionNode::showPicture(pf::BitmapDataPtr picture) {
  pf::showInHolder(*this, "_hito", hitoBmp, std::move(picture));
}
