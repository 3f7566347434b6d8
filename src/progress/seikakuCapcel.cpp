/*
 * Puts one node frame on the chart and turns a tap on it into a stage number for the chart.
 * `_init` has to run first: it stores the chart and stage that `_touchEvent` passes on, and makes
 * the picture that `_change` later swaps. The listener it adds stays in the shared click manager
 * until `_remove` takes it out.
 */
#include "progress/seikakuCapcel.h"

#include "core/BitmapDataMaster.h"
#include "core/DummySprite.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "platform/ArtLibrary.h"
#include "progress/seikakuMC.h"

seikakuCapcel::seikakuCapcel() : seikakuCapcel("seikakuCapcel", 0, 1) {}

seikakuCapcel::seikakuCapcel(std::string_view symbol, int plainNo, int currentNo)
    : main(Main::getInstance()), plainNo_(plainNo), currentNo_(currentNo) {
  pf::ArtLibrary::shared().build(*this, symbol);
}

seikakuCapcel::~seikakuCapcel() = default;

void seikakuCapcel::_init(seikakuMC& chart, int stage) {
  parentMC = &chart;
  myNumber = stage;
  const pf::BitmapDataPtr frame = main->bitmapDataMaster->getCap(plainNo_);
  capBit = pf::showCentredIn(*this, frame);
  // The frame picture is drawn only at its rim; the whole box takes the tap.
  hitArea_ = std::make_shared<DummySprite>();
  const double w = frame ? frame->width() : 0, h = frame ? frame->height() : 0;
  // The box is centred like the picture: a 60 by 60 frame gives a box starting at -30, -30.
  // Without a picture it has no size.
  hitArea_->_start(*this, -w / 2, -h / 2, w, h, 0);
  if (main->so->data["sugataArray"][chart._type()][stage].toInt() == 1) {
    main->myClickManager->addEventListener(self(), [this](pf::MouseEvent& e) { _touchEvent(e); });
  }
}

void seikakuCapcel::_change(int) {
  if (capBit) pf::showCentred(*capBit, main->bitmapDataMaster->getCap(currentNo_));
}

void seikakuCapcel::_touchEvent(pf::MouseEvent& e) {
  if (parentMC && parentMC->countsAsTap(e)) parentMC->_touchEvent(myNumber);
}

void seikakuCapcel::_remove() { main->myClickManager->removeEventListener(this); }
