/*
 * Adds a face to the interstitial that its base class runs: each start hands the work to the base,
 * then sets the face frame again from the saved `humanType`, so a choice made since the last start
 * shows.
 */
#include "services/InterAdMC.h"

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "platform/ArtLibrary.h"

InterAdMC::InterAdMC(Main& owner, AdManager& manager, std::string pageUrl, int reloadSec)
    : BaseInterAdMC(owner, manager, std::move(pageUrl), reloadSec) {
  pf::ArtLibrary::shared().build(*this, "InterAdMC");
  setVisible(false);
  gotoAndStop(1);
}

std::shared_ptr<InterAdMC> InterAdMC::create(Main& owner, AdManager& manager, std::string pageUrl, int reloadSec) {
  auto inter = std::make_shared<InterAdMC>(owner, manager, std::move(pageUrl), reloadSec);
  inter->_ini(inter->getChildByName("ad_dummy"), inter->getChildByName("close_btn"));
  inter->showFace();
  return inter;
}

void InterAdMC::showFace() {
  auto face = child<pf::MovieClip>("ue_waku._ikemenKao");
  if (!face) return;
  const int type = main.so->data["humanType"].toInt();
  // Type 3 shows frame 3; 0, 7 or a negative number falls to `kNeutralFace`, frame 5.
  face->gotoAndStop(type >= 1 && type <= 4 ? type : kNeutralFace);
}

bool InterAdMC::_start() {
  // Kept so that the caller still gets the base's answer; the face is set even when that is false.
  const bool shown = BaseInterAdMC::_start();
  showFace();
  return shown;
}

bool InterAdMC::_start_houchi() {
  const bool shown = BaseInterAdMC::_start_houchi();
  showFace();
  return shown;
}
