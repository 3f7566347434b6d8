/*
 * Opens and closes a bubble around an ad slot that belongs to `Main`: opening shows the clip,
 * starts the slot at `ad_dummy` and sets line and face from the saved `humanType`; closing stops
 * the slot and hides the clip.
 */
#include "services/hukidasiAd.h"

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "platform/ArtLibrary.h"

hukidasiAd::hukidasiAd() {
  pf::ArtLibrary::shared().build(*this, "hukidasiAd");
  _ikemen = child<pf::MovieClip>("_ikemen");
  _serihu = child<pf::MovieClip>("_serihu");
  ad_dummy = getChildByName("ad_dummy");
  close_btn = getChildByName("close_btn");
  setVisible(false);
  Main& main = *Main::getInstance();
  main.myClickManager->addEventListener(close_btn, [this](pf::MouseEvent&) { _close(); });
  // Without an ad manager this is false, and `_open` then does nothing, even if a page loads
  // later.
  sinsaCheck = main.adManager && main.adManager->sinsaCheck();
}

void hukidasiAd::_open() {
  if (!sinsaCheck) return;
  setVisible(true);
  stat = 1;
  _start_ad_rectan();
  const int type = Main::getInstance()->so->data["humanType"].toInt();
  // Types 1 and 4 say the first line, types 2 and 3 the second.
  if (_serihu) _serihu->gotoAndStop(type == 2 || type == 3 ? 2 : 1);
  if (_ikemen) _ikemen->gotoAndStop(type);
}

void hukidasiAd::_start_ad_rectan() {
  Main& main = *Main::getInstance();
  if (sinsaCheck && main.ad_rectan_480) main.ad_rectan_480->_start_no_reload(ad_dummy.get());
}

void hukidasiAd::_stop_ad_rectan() {
  Main& main = *Main::getInstance();
  if (main.ad_rectan_480) main.ad_rectan_480->_stop();
}

void hukidasiAd::_close() {
  _stop_ad_rectan();
  setVisible(false);
  stat = 0;
}
