/*
 * Keeps a wall's web page in the rectangle of its placeholder and reports to the wall. _set
 * measures the rectangle and comes before _start, which loads the page or attaches one already
 * loaded.
 */
#include "services/AdAppJisha.h"

#include "core/Main.h"
#include "services/Appjisha.h"

AdAppJisha::AdAppJisha(Appjisha& clip, Main& owner, pf::Stage& stage, std::string url)
    : HouseAdView(clip, stage, std::move(url)), oya_(clip), main_(owner) {}

void AdAppJisha::hideView() {
  webView->detach();
  webView->setViewPort({});
}

void AdAppJisha::_set() {
  if (auto in = oya_.child<pf::DisplayObject>("_in")) {
    adX = static_cast<int>(in->x());
    adY = static_cast<int>(in->y() + main_.y());
    adW = static_cast<int>(in->width());
    adH = static_cast<int>(in->height());
  }
  hideView();
  setFlg = 1;
}

void AdAppJisha::_start() {
  StartFlg = 1;
  if (ngFlg == 0) {
    attachAtRect();
    oya_._complete();
  } else {
    load();
  }
}

void AdAppJisha::_stop() {
  StartFlg = 0;
  hideView();
}

// StartFlg stays set here, whereas _stop clears it.
void AdAppJisha::_chudan() { hideView(); }

// Also after an earlier failure, so that every new start retries.
void AdAppJisha::onComplete() { judge(); }
