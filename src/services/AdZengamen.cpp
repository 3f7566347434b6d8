/*
 * Loads a 480 × 400 page in a web view and shows it once it is both started and complete: _start
 * shows a page that is already there, otherwise judge does so when the load ends.
 */
#include "services/AdZengamen.h"

#include "core/Main.h"
#include "platform/URLLoader.h"
#include "services/Zengamen.h"

AdZengamen::AdZengamen(Zengamen& clip, Main&, pf::Stage& stage, const std::string& host, int appID,
                       const std::string& vNo)
    : HouseAdView(clip, stage,
                  pf::hostUrl(host, "/app_cm/300x250_disp_ver2.php?app_id=" + std::to_string(appID) + "&v_no=" + vNo)),
      oya_(clip) {}

void AdZengamen::hideView() {
  webView->setViewPort({double(adX), -1000, double(adW), double(adH)});
  webView->detach();
}

void AdZengamen::_set(int x, int y) {
  adX = x;
  adY = y;
  adW = 480;
  adH = 400;
  webView->setViewPort({});
  setFlg = 1;
  if (compFlg != 1) load();
}

void AdZengamen::_start() {
  StartFlg = 1;
  if (compFlg == 1) {
    attachAtRect();
    oya_._complete();
  } else {
    load();
  }
}

void AdZengamen::_stop() {
  StartFlg = 0;
  hideView();
  webView->stop();
  oya_.disarm();
}

void AdZengamen::_chudan() {
  // StartFlg stays 1 here, unlike in _stop, so _onActive can bring the page back.
  hideView();
  webView->stop();
}

void AdZengamen::onComplete() {
  // ngFlg begins at 99, so a first completion is judged.
  if (ngFlg == 1) {
    hideView();
    return;
  }
  // Unlike a banner, an empty title after a navigation inside the page fails it too.
  judge();
}
