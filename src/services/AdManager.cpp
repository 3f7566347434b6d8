/*
 * Builds the ad slots and full-screen ads from one host, app id and version, and keeps the
 * full-screen ads from standing over each other. Slots made through makeSlot are collected in
 * adArr, where the calls for all of them find them. The use methods create the full-screen ads,
 * and a start without the matching use call does nothing. Starting one closes the others through
 * the stop methods. The exception list begins loading on construction, since AD_NG makes its first
 * attempt in its own constructor.
 */
#include "services/AdManager.h"

#include "core/Main.h"
#include "platform/Runtime.h"
#include "platform/URLLoader.h"

AdManager::AdManager(Main& owner, std::string hostName, int id, std::string prefix, std::string version)
    : main(owner), host(std::move(hostName)), appID(id), appPrefix(std::move(prefix)), vNo(std::move(version)),
      adNG(std::make_unique<AD_NG>(host, owner)) {}

AdManager::~AdManager() = default;

void AdManager::useJishaZengamen(double backdropAlpha) {
  jishaZengamen = Zengamen::create(main, pf::runtime().stage(), host, appID, vNo, 1);
  jishaZengamen->set_alpha(backdropAlpha);
}

void AdManager::useJishaWall(pf::BitmapDataPtr background, pf::BitmapDataPtr closeButton, pf::BitmapDataPtr title) {
  jishaWall = Appjisha::create(main, pf::runtime().stage(), host, appID, vNo, 1, std::move(background),
                               std::move(closeButton), std::move(title));
}

void AdManager::useInterAdMC() {
  if (interAdMC_) return;
  // The rectangle page, without a width: the interstitial's slots are 600 wide.
  const std::string url = pf::hostUrl(host, page("_600_500.php?app_id=" + std::to_string(appID) + "&v_no=" + vNo));
  interAdMC_ = InterAdMC::create(main, *this, url, reload_sec);
}

// The Ad constructor throws for a reload_sec under 30, in which case nothing is added to adArr.
// The new slot is off the stage and has not loaded anything yet.
std::shared_ptr<Ad> AdManager::makeSlot(const std::string& path, int width, int height) {
  auto slot = std::make_shared<Ad>(main, pf::runtime().stage(), *this, pf::hostUrl(host, path), reload_sec, width, height);
  adArr.push_back(slot);
  return slot;
}

std::shared_ptr<IFAd> AdManager::addFotter() {
  auto slot = makeSlot(page("_fotter.php?app_id=" + std::to_string(appID) + "&v_no=" + vNo), main.displayWidth, 100);
  // Placing a slot that never loaded also starts its load, because ngFlg is still 99. The page
  // stays hidden until _start is called.
  slot->_setDisplayFotter();
  return slot;
}

// No position is set here, so the slot needs a placeholder or a placement before it can start, and
// that start makes the first request. The height keeps the 600 by 500 shape in whole numbers:
// width 320 gives 160000 / 600 = 266.
std::shared_ptr<IFAd> AdManager::addRectangle(int width) {
  return makeSlot(page("_600_500.php?app_id=" + std::to_string(appID) + "&width=" + std::to_string(width) + "&v_no=" + vNo),
                  width, 500 * width / 600);
}

std::shared_ptr<Ad> AdManager::addHeader() {
  auto slot = makeSlot(page("_header.php?app_id=" + std::to_string(appID) + "&v_no=" + vNo), main.displayWidth, 100);
  slot->_setDisplayHeader();
  return slot;
}

std::shared_ptr<Ad> AdManager::addInFeed(int allWidth, int iconWidth, const std::string& bgcolor,
                                         const std::string& textcolor) {
  return makeSlot(page("_feed.php?app_id=" + std::to_string(appID) + "&icon_width=" + std::to_string(iconWidth) +
                       "&all_width=" + std::to_string(allWidth) + "&bgcolor=" + bgcolor + "&textcolor=" + textcolor +
                       "&v_no=" + vNo),
                  allWidth, iconWidth);
}

std::shared_ptr<Ad> AdManager::addNativeWide(int width, const std::string& bgcolor, const std::string& textcolor) {
  return makeSlot(page("_300_180.php?app_id=" + std::to_string(appID) + "&width=" + std::to_string(width) +
                       "&bgcolor=" + bgcolor + "&textcolor=" + textcolor + "&v_no=" + vNo),
                  width, 90 * width / 150);
}

std::shared_ptr<Ad> AdManager::addIcon(int width, const std::string& bgcolor) {
  return makeSlot(page("_icon.php?app_id=" + std::to_string(appID) + "&width=" + std::to_string(width) +
                       "&bgcolor=" + bgcolor + "&icon_no=1&v_no=" + vNo),
                  width, width);
}

// Suspended slots stay started, so _adActiveAll can show them again; after _adStopAll each slot
// needs a new _start.
void AdManager::_adChudanAll() {
  for (auto& s : adArr) s->_chudan();
}

void AdManager::_adActiveAll() {
  for (auto& s : adArr) s->_onActive();
}

void AdManager::_adStopAll() {
  for (auto& s : adArr) s->_stop();
}

// The order matters: closing the other house ad calls back into Main, which resumes the
// banners, and the suspension that comes last hides them again.
void AdManager::_start_jishaZengamen() {
  if (!jishaZengamen) return;
  ++zengamenCnt;
  jishaZengamen->_start();
  _stop_interAdMC();
  _stop_jishaWall();
  _adChudanAll();
}

// The test keeps a start of another ad from setting off the closing, and its call back into Main,
// for an ad that is not up.
void AdManager::_stop_jishaZengamen() {
  if (_is_disp_jishaZengamen()) jishaZengamen->call_zengamen_stop(0);
}

void AdManager::_start_jishaWall() {
  if (!jishaWall) return;
  jishaWall->_start();
  _stop_interAdMC();
  _stop_jishaZengamen();
  _adChudanAll();
}

void AdManager::_stop_jishaWall() {
  if (_is_disp_jishaWall()) jishaWall->call_stop(0);
}

// The interstitial may refuse to start. The house ads are closed after it has accepted, so a false
// result leaves the screen as it was.
bool AdManager::_start_interAdMC() {
  if (!interAdMC_ || !interAdMC_->_start()) return false;
  _stop_jishaWall();
  _stop_jishaZengamen();
  return true;
}

void AdManager::_stop_interAdMC() {
  if (_is_disp_interAdMC()) interAdMC_->_stop();
}
