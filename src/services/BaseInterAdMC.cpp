/*
 * Runs an interstitial from two slots of the same page, so that one can be refreshed while the
 * other keeps what it has loaded. _ini must come first: it makes the slots, adds the clip to the
 * application object and hooks the frame step. While nothing shows, frameStep counts toward the
 * next refresh and the idle show. Requested and idle shows both go through show, which stops the
 * house ads and suspends the banners; the close button ends in _stop_and_ad_active, which lets the
 * banners resume.
 */
#include "services/BaseInterAdMC.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "services/Ad.h"
#include "services/AdManager.h"

namespace {

// Both slots keep their page for an hour; the interstitial refreshes them itself.
constexpr int kSlotReloadSec = 3600;

}  // namespace

BaseInterAdMC::BaseInterAdMC(Main& owner, AdManager& manager, std::string pageUrl, int /*reloadSec*/)
    : main(owner), url(std::move(pageUrl)), adManager(manager) {
  kirikaeCntNow = 5;
  kirikaeCntMax = 5;
  dispSec = 30;
  lastCMTime = now();
}

BaseInterAdMC::~BaseInterAdMC() = default;

std::int64_t BaseInterAdMC::now() const { return pf::runtime().clock().unixSeconds(); }

void BaseInterAdMC::_ini(pf::DisplayObjectPtr area, pf::DisplayObjectPtr close) {
  pageArea = std::move(area);
  closeButton = std::move(close);
  pf::Stage& stage = pf::runtime().stage();
  const int w = pageArea ? static_cast<int>(pageArea->width()) : 600;
  const int h = pageArea ? static_cast<int>(pageArea->height()) : 500;
  for (auto* slot : {&ad1, &ad2}) {
    *slot = std::make_shared<Ad>(main, stage, adManager, url, kSlotReloadSec, w, h);
    (*slot)->shurui = 1;  // stays visible while the interstitial shows
    if (pageArea) (*slot)->_set_position(*pageArea);
  }
  // Only the first slot loads here; the second waits for an ad_reload that finds its stamp older.
  ad1->_reload();
  ad = ad1;
  lastCMTime = now();
  kirikaeCntNow = 0;
  setPosition(0, 0);
  main.addChild(self());
  adChangeCntNow = 0;
  // At 30 frames a second this is 1800 frames, and ad_reload does nothing until the count has
  // passed it. After a refresh the span is 90 seconds.
  adChangeCntMax = 60 * main.fps;
  // Any press or move in the window restarts the idle wait, a hover of the mouse included.
  const auto restart = [this](pf::Event&) { houchiFPSCntNow = 0; };
  hooks_ += stage.addEventListener(pf::MouseEvent::MOUSE_DOWN, restart);
  hooks_ += stage.addEventListener(pf::MouseEvent::MOUSE_MOVE, restart);
  hooks_ += addEventListener(pf::Event::ENTER_FRAME, [this](pf::Event&) { frameStep(); });
}

// Switches and settings -------------------------------------------------------------------------

void BaseInterAdMC::setSceneChangeOn(bool on) {
  sceneChangeOn = on;
  if (on) return;
  kirikaeCntNow = 0;
  lastCMTime = now();
}

void BaseInterAdMC::setHouchiOn(bool on) {
  houchiOn = on;
  if (!on) houchiFPSCntNow = 0;
}

void BaseInterAdMC::setHouchiDispSec(int seconds) {
  // Converted once with the current frame rate: 60 seconds at 30 frames a second become 1800.
  houchiFPSCntMax = seconds * main.fps;
  lastCMTime = now();
}

void BaseInterAdMC::clear() {
  kirikaeCntNow = 0;
  lastCMTime = now();
  houchiFPSCntNow = 0;
}

// Slots ------------------------------------------------------------------------------------------

bool BaseInterAdMC::is_ad_conmplete() const { return ad && ad->is_conmplete(); }

void BaseInterAdMC::ad_reload() {
  if (adChangeCntNow <= adChangeCntMax) return;
  // The older page goes; equal stamps refresh the first slot.
  if (ad1->timeStamp > ad2->timeStamp) {
    ad2->_reload();
  } else {
    ad1->_reload();
  }
  adChangeCntNow = 0;
  adChangeCntMax = 90 * main.fps;
}

// Showing ----------------------------------------------------------------------------------------

void BaseInterAdMC::stopHouseAds() {
  adManager._stop_jishaWall();
  adManager._stop_jishaZengamen();
}

bool BaseInterAdMC::show(bool idle) {
  // Runs before it is known whether a page exists, so a failed request restarts the waits too. The
  // idle trigger then tries again after a full span, not on the next frame.
  clear();
  houtiDisp = 0;
  // A request while the interstitial already shows counts as success and only halts the other ads
  // again.
  if (dispFlg == 1) {
    if (idle) houtiDisp = 1;
    stopHouseAds();
    adManager._adChudanAll();
    return true;
  }
  // With both pages loaded the later stamp wins, so stamps 100 and 160 show the second slot, as do
  // equal ones. With one loaded, that slot is taken.
  const bool first = ad1->is_conmplete();
  const bool second = ad2->is_conmplete();
  if (first && second) {
    ad = ad1->timeStamp > ad2->timeStamp ? ad1 : ad2;
  } else {
    ad = first ? ad1 : ad2;
  }
  // Leaves before the other ads are touched, so a request without a page does not disturb them.
  if (!first && !second) return false;
  stopHouseAds();
  adManager._adChudanAll();
  dispFlg = 1;
  if (idle) {
    houtiDisp = 1;
    main.soundMaster->chudanBGM();
  }
  setVisible(true);
  ad->_start(pageArea.get());
  main.addChild(self());  // topmost
  if (closeButton) {
    // Removing the old handler first keeps repeated shows from stacking handlers on the button.
    main.myClickManager->removeEventListener(closeButton.get());
    main.myClickManager->addEventListener(closeButton, [this](pf::MouseEvent&) { onClose(); });
  }
  return true;
}

bool BaseInterAdMC::_start() { return show(false); }

bool BaseInterAdMC::_start_houchi() { return show(true); }

void BaseInterAdMC::onClose() {
  // Must come before the stop, which clears houtiDisp.
  if (houtiDisp == 1) main.soundMaster->rePlayBGM();
  _stop_and_ad_active();
}

void BaseInterAdMC::_stop() {
  if (dispFlg != 1) return;
  setVisible(false);
  if (ad) ad->_stop();
  dispFlg = 0;
  houtiDisp = 0;
  lastCMTime = now();
  kirikaeCntNow = 0;
  houchiFPSCntNow = 0;
}

void BaseInterAdMC::_stop_and_ad_active() {
  _stop();
  adManager._adActiveAll();
}

// The frame ----------------------------------------------------------------------------------------

void BaseInterAdMC::frameStep() {
  if (main.chudanFlg == 1 || dispFlg == 1) return;
  ++adChangeCntNow;
  // The refresh count above has already advanced, so it runs even while the idle show is off.
  if (houchiFPSCntMax == 0 || !houchiOn || !adManager.sinsaCheck()) return;
  ++houchiFPSCntNow;
  // The older page is refreshed 3 s before the show, so the show has a fresh one.
  if (houchiFPSCntNow + 3 * main.fps == houchiFPSCntMax) ad_reload();
  if (houchiFPSCntNow >= houchiFPSCntMax && _start_houchi()) houchiFPSCntNow = 0;
}
