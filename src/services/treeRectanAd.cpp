/*
 * Puts a coloured layer over the host's screen, with a framed rectangle ad on it when `sinsaCheck`
 * is true, and then gives control back. `_start` picks the colour and either opens the ad or hands
 * back at once; with the ad open, the close button ends it through `_close`. Both ways meet in
 * `handBack`, which needs the host set by `_init`, while `stat` tells an open ad from a closing
 * one.
 */
#include "services/treeRectanAd.h"

#include <cstring>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"
#include "services/Owners.h"

treeRectanAd::treeRectanAd() {
  pf::ArtLibrary::shared().build(*this, "treeRectanAd");
  ad_dummy = getChildByName("ad_dummy");
  close_btn = getChildByName("close_btn");
  fadeMC = child<pf::MovieClip>("fadeMC");
  koukokuwaku = getChildByName("koukokuwaku");
  ue_waku = getChildByName("ue_waku");
}

void treeRectanAd::_init(IFRectanAdOwner& owner) {
  parentMC = &owner;
  Main::getInstance()->myClickManager->addEventListener(close_btn, [this](pf::MouseEvent&) { _close(); });
}

void treeRectanAd::showLayer(const char* layer) {
  if (!fadeMC) return;
  for (const char* name : {"_cream", "_black", "_white"}) {
    if (auto c = fadeMC->getChildByName(name)) c->setVisible(std::strcmp(name, layer) == 0);
  }
}

void treeRectanAd::showFrame(bool shown) {
  for (const auto& part : {ue_waku, koukokuwaku, close_btn}) {
    if (part) part->setVisible(shown);
  }
}

void treeRectanAd::_start(bool bad, bool happy) {
  Main& main = *Main::getInstance();
  sinsaCheck = main.adManager && main.adManager->sinsaCheck();
  stat = 1;
  // The bad kind wins over the happy one.
  showLayer(bad ? "_black" : happy ? "_white" : "_cream");
  if (sinsaCheck) {
    showFrame(true);
    _start_ad_rectan();
    main.soundMaster->stopBGM();
    return;
  }
  // Without an ad the hand-back happens inside this call, so the host's `_startFadeOut` runs
  // before `_start` returns.
  showFrame(false);
  stat = 0;
  handBack();
}

void treeRectanAd::_reset() {
  showFrame(false);
  showLayer("_white");
}

void treeRectanAd::_start_ad_rectan() {
  Main& main = *Main::getInstance();
  // Uses the answer that `_start` stored, so before a first `_start` this does nothing.
  if (sinsaCheck && main.ad_rectan_600) main.ad_rectan_600->_start_no_reload(ad_dummy.get());
}

void treeRectanAd::_stop_ad_rectan() {
  stat = 0;
  Main& main = *Main::getInstance();
  if (main.ad_rectan_600) main.ad_rectan_600->_stop();
}

void treeRectanAd::_close() {
  if (stat == 0) return;  // fading out already
  Main::getInstance()->soundMaster->playSE("button");
  // Cleared before the hand-back, so a second tap during the fade is stopped by the check above
  // and plays no sound.
  stat = 0;
  handBack();
}

void treeRectanAd::handBack() {
  if (parentMC) parentMC->_startFadeOut();
  _stop_ad_rectan();
  if (parentMC) Main::getInstance()->soundMaster->playFadeBGM(parentMC->rectanAdTune());
}
