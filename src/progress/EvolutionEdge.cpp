/*
 * Gives edge clips their picture, held in `senBmp` through `showPicture`, and keeps a drawn edge's
 * arrow on the line's frame.
 */
#include "progress/EvolutionEdge.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"

EvolutionEdge::EvolutionEdge(std::string_view symbol) : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, symbol);
}

void EvolutionEdge::changNo(int stage) {
  // This also protects a travelled picture set earlier by `setKuro`.
  if (senBmp) return;
  const int type = main->so->data["humanType"].toInt();
  showPicture(main->bitmapDataMaster->getBar_I(type, Tables::_barNoHosei(stage)));
}

void EvolutionEdge::showPicture(pf::BitmapDataPtr picture) {
  pf::showInHolder(*this, "_sen", senBmp, std::move(picture));
}

EvolutionDrawnEdge::EvolutionDrawnEdge(std::string_view symbol, std::string_view arrowName)
    : EvolutionEdge(symbol), arrow(child<pf::MovieClip>(arrowName)) {}

void EvolutionDrawnEdge::stopWithArrow(int frame) {
  gotoAndStop(frame);
  // Without an arrow child in the art, the line moves alone.
  if (arrow) arrow->gotoAndStop(frame);
}

void EvolutionDrawnEdge::playWithArrow(int frame) {
  gotoAndPlay(frame);
  if (arrow) arrow->gotoAndPlay(frame);
}

// Unlike `changNo`, this has no check for an existing picture, so it replaces one.
void EvolutionRouteEdge::setKuro() { showPicture(main->bitmapDataMaster->getBar_K(routeNo_)); }
