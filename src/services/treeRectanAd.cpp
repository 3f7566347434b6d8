#include "services/treeRectanAd.h"

#include <string>
#include <string_view>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"
#include "services/Owners.h"

treeRectanAd::treeRectanAd() { pf::ArtLibrary::shared().build(*this, "treeRectanAd"); }

void treeRectanAd::_init(IFRectanAdOwner& owner) { parentMC = &owner; }

void treeRectanAd::showLayer(std::string_view shown) {
  for (const std::string_view layer : {"_cream", "_black", "_white"}) {
    if (auto c = child<pf::DisplayObject>("fadeMC." + std::string(layer))) c->setVisible(layer == shown);
  }
}

void treeRectanAd::_start(bool bad, bool happy) {
  stat = 1;
  // One colour layer shows: bad wins over happy, cream when neither.
  showLayer(bad ? "_black" : happy ? "_white" : "_cream");
  // No ad page: the layer closes at once.
  stat = 0;
  if (parentMC) parentMC->_startFadeOut();
  _stop_ad_rectan();
  Main* main = Main::getInstance();
  if (main && parentMC) main->soundMaster->playFadeBGM(parentMC->rectanAdTune());
}

void treeRectanAd::_reset() { showLayer("_white"); }

void treeRectanAd::_stop_ad_rectan() {
  stat = 0;
  Main* main = Main::getInstance();
  if (main && main->ad_rectan_600) main->ad_rectan_600->_stop();
}
