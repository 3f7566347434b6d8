/*
 * Shows one heart of the chart and opens its ending on a tap. `_init` lays the unseen picture;
 * `_change` then works out the ending's number and, if the save data has it as seen, swaps the
 * picture and starts listening. The veil is a separate bitmap, so swapping the heart's picture
 * leaves it in place.
 */
#include "progress/seikakuHeartDummy.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "platform/ArtLibrary.h"
#include "progress/TreeScene.h"
#include "progress/seikakuMC.h"

seikakuHeartDummy::seikakuHeartDummy() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "seikakuHeartDummy");
}

void seikakuHeartDummy::_init(int, int k, seikakuMC& chart) {
  parentMC = &chart;
  myNumber = k;
  // Forgetting the old veil lets `_onMask` lay a new one on the emptied heart.
  maskBmp.reset();
  heartBit = pf::showCentredIn(*this, main->bitmapDataMaster->getSeikakuHeart(1));
}

void seikakuHeartDummy::_change(int type, int k) {
  // Four endings to a man, counted from 1: man 2 with heart 3 gives 7.
  happyNo = (type - 1) * 4 + k;
  kaiho = main->so->data["happyEndComp"][happyNo].toInt() == 1;
  if (!kaiho) return;
  if (heartBit) pf::showCentred(*heartBit, main->bitmapDataMaster->getSeikakuHeart(2));
  main->myClickManager->addEventListener(self(), [this](pf::MouseEvent& e) { _openEnd(e); });
}

void seikakuHeartDummy::_onMask() {
  if (maskBmp) return;
  maskBmp = std::make_shared<pf::Bitmap>();
  pf::showCentred(*maskBmp, main->bitmapDataMaster->getSeikakuHeart(0));
  addChild(maskBmp);
}

void seikakuHeartDummy::_openEnd(pf::MouseEvent& e) {
  // A chart built without a frame holds no tree, so the tap ends here.
  if (!parentMC || !parentMC->countsAsTap(e) || !parentMC->grandParentMC) return;
  parentMC->grandParentMC->open_stokakunin(happyNo, false, true);
}

void seikakuHeartDummy::_remove() { main->myClickManager->removeEventListener(this); }
