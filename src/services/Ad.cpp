/*
 * Drives one web page slot through loading, showing and suspension with a few integer flags and a
 * one-second timer. _reload starts a load, and onComplete or onError settles it in ngFlg and
 * compFlg; the page comes into view when it is loaded, started and not suspended. onTick counts
 * the seconds since the last _reload for both the refresh and the retry. Hiding moves the view off
 * the stage instead of detaching it, so a loaded page survives and can be shown again without a
 * request.
 */
#include "services/Ad.h"

#include <cmath>
#include <stdexcept>

#include "core/Main.h"
#include "core/MyUtil.h"
#include "platform/DisplayObject.h"
#include "platform/Runtime.h"
#include "platform/Timer.h"
#include "services/AD_NG.h"
#include "services/AdManager.h"

namespace {

// Stored placements are whole numbers cut toward zero.
int cut(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

Ad::Ad(Main& owner, pf::Stage& stage, AdManager& mgr, std::string url, int reloadSec, int width, int height)
    : adUrl(std::move(url)), reload_sec(reloadSec), url_width(width), url_height(height), manager(mgr), main_(owner),
      log_(withoutCacheBuster(adUrl).substr(0, adUrl.find('?'))) {
  // Checked before the web view exists, so a refused period leaves nothing attached to the stage.
  if (reload_sec < 30) throw std::runtime_error("AD ERROR:リロード秒数は30秒以上にしてください");
  webView = pf::WebView::create();
  webView->attach(stage);
  webView->setViewPort({-1000, -1000, static_cast<double>(width), static_cast<double>(height)});
  viewHooks_ += webView->addEventListener(pf::WebView::COMPLETE, [this](pf::Event&) { onComplete(); });
  viewHooks_ += webView->addEventListener(pf::WebView::ERROR, [this](pf::Event& e) {
    auto* err = dynamic_cast<pf::WebViewErrorEvent*>(&e);
    onError(err ? err->text : "error");
  });
  viewHooks_ += webView->on<pf::LocationChangeEvent>(pf::WebView::LOCATION_CHANGING,
                                                     [this](pf::LocationChangeEvent& e) { onLocationChanging(e); });
}

Ad::~Ad() { webView->detach(); }

// Showing ----------------------------------------------------------------------------------------

void Ad::show() { webView->setViewPort({double(adX), double(adY), double(adW), double(adH)}); }
void Ad::hide() { webView->setViewPort({double(adX), -1000, double(adW), double(adH)}); }

void Ad::send(const std::string& type) {
  pf::Event e(type);
  dispatchEvent(e);
}

// A banner (shurui 0) also gives way to the interstitial; the interstitial's own slots must not,
// or they would hide themselves.
bool Ad::fullScreenUp() const {
  return manager._is_disp_jishaZengamen() || manager._is_disp_jishaWall() ||
         (shurui == 0 && manager._is_disp_interAdMC());
}

void Ad::_start(pf::DisplayObject* placeholder) {
  if (placeholder) _set_position(*placeholder);
  if (!manager.adNG) throw std::runtime_error("no adNG!!!!!!!!!!!!!!");
  // A slot that was never placed still has adX -1000 and size 0, so the call ends here with
  // StartFlg unchanged and no timer.
  if (adX < -200 || adY < -200 || adW < 1 || adH < 1) return;
  StartFlg = 1;
  start_reload_flg = 1;
  // A page still loading has ngFlg 0 and compFlg 0 and takes neither branch; onComplete decides
  // about it later.
  if (is_conmplete()) {
    if (chudanFlg == 1) {
      hide();
      send(DISPLAY_NG);
    } else if (fullScreenUp()) {
      _chudan();
    } else {
      show();
      send(DISPLAY_OK);
    }
  } else if (ngFlg == 99 || ngFlg == 1) {
    _reload();
  }
  if (timerFlg == 0 && reload_sec > 0) {
    tick_.reset();
    timer_ = std::make_shared<pf::Timer>(1000, 0);
    tick_ = timer_->addEventListener(pf::TimerEvent::TIMER, [this](pf::Event&) { onTick(); });
    timer_->start();
    timerFlg = 1;
  }
}

void Ad::_start_no_reload(pf::DisplayObject* placeholder) {
  _start(placeholder);
  // Cleared after _start, which sets it to 1. This stops the periodic refresh alone: onTick still
  // retries a failed page.
  start_reload_flg = 0;
}

void Ad::_stop() {
  StartFlg = 0;
  chudanFlg = 0;
  send(DISPLAY_NG);
  hide();
}

// Unlike _stop, this keeps StartFlg, so _onActive can bring the page back. chudanFlg keeps a load
// that finishes meanwhile from showing itself.
void Ad::_chudan() {
  hide();
  send(DISPLAY_NG);
  if (timerFlg == 1) chudanFlg = 1;
}

void Ad::_onActive() {
  chudanFlg = 0;
  if (StartFlg == 1 && is_conmplete()) {
    show();
    send(DISPLAY_OK);
  } else if (StartFlg == 1 && ngFlg == 1) {
    _reload();
  }
  // onTick stops the timer while main_.chudanFlg is 1, and this starts it again. timerCnt is kept,
  // so the paused time does not count toward the refresh.
  if (timer_ && !timer_->running()) {
    timer_->start();
    timerFlg = 1;
  }
}

// Loading ----------------------------------------------------------------------------------------

void Ad::_reload() {
  timerCnt = 0;
  ngFlg = 0;
  compFlg = 0;
  // The parameter is joined with "&", so adUrl must already have a query. The exact address is
  // kept because onLocationChanging compares the view's location with it.
  adUrl_ram = adUrl + "&xram=" + std::to_string(MyUtil::xGetRandom(1, 1000));
  if (!webView->loadURL(adUrl_ram)) {
    hide();
    send(DISPLAY_NG);
    ngFlg = 1;
    turnFailed("the address cannot be requested");
  }
}

// The placement methods call this after moving the slot, so a page that is still fresh is moved
// without a new request.
void Ad::_reload_sec_over() {
  if (ngFlg == 99 || ngFlg == 1 || timerCnt >= reload_sec) _reload();
}

void Ad::turnFailed(const std::string& reason) { log_.failed(reason); }

void Ad::onTick() {
  if (main_.chudanFlg == 1) {
    timer_->stop();
    timerFlg = 0;
    return;
  }
  ++timerCnt;
  // The count runs from the last _reload, not from the failure: a load that fails at count 3 is
  // retried at 10, seven ticks later, and one that fails at 25 is retried on the next tick.
  if (ngFlg == 1) {
    if (timerCnt >= reload_sec_ng) _reload();
  } else if (timerCnt >= reload_sec && StartFlg == 1 && start_reload_flg == 1) {
    _reload();
  }
}

void Ad::onComplete() {
  // A completion that follows an error of the same load must not count as success; _reload clears
  // ngFlg for the next try.
  if (ngFlg == 1) {
    hide();
    return;
  }
  const std::string& title = webView->title();
  if (compFlg == 1 && title.empty()) return;  // a navigation inside the page: it stays
  if (isErrorTitle(title)) {
    ngFlg = 1;
    hide();
    send(DISPLAY_NG);
    turnFailed(title.empty() ? "the page has no title" : "the page's title names an error");
    return;
  }
  manager.checkOKFlg = 1;
  ngFlg = 0;
  compFlg = 1;
  timeStamp = pf::runtime().clock().unixSeconds();
  log_.recovered();
  if (StartFlg == 1 && timerFlg == 1 && chudanFlg == 0) {
    if (fullScreenUp()) {
      _chudan();
    } else {
      show();
      send(DISPLAY_OK);
    }
  } else {
    hide();
    send(DISPLAY_NG);
  }
}

void Ad::onError(const std::string& why) {
  ngFlg = 1;
  hide();
  send(DISPLAY_NG);
  turnFailed(why);
}

// A tap that would take a shown page elsewhere opens the browser instead, unless the
// exception list lets the address through (or is still empty).
void Ad::onLocationChanging(pf::LocationChangeEvent& e) {
  const std::string& location = webView->location();
  const std::string shortened = withoutCacheBuster(location);
  const std::vector<std::string> list = manager.adNG ? manager.adNG->get_ng_list() : std::vector<std::string>{};
  if (list.empty()) return;
  for (const std::string& entry : list) {
    // An empty fragment would be found in every address and let every tap through, so blank
    // entries are skipped.
    const std::string fragment = MyUtil::trim(entry);
    if (!fragment.empty() && e.location.find(fragment) != std::string::npos) return;
  }
  // These tests limit the diversion to a finished page that is still at the address _reload
  // requested. While compFlg is 0, redirects during loading pass.
  if (shortened == adUrl && location == adUrl_ram && compFlg == 1 && e.location != location &&
      e.location != shortened) {
    e.preventDefault();
    send(CLICK);
    MyUtil::webOpen(e.location);
  }
}

// Placement --------------------------------------------------------------------------------------

void Ad::_set_position(pf::DisplayObject& placeholder) {
  const pf::Point origin = placeholder.localToGlobal({0, 0});
  _set_position_old(origin.x, origin.y, placeholder.width(), placeholder.height());
}

void Ad::_set_position_old(double x, double y, double w, double h) {
  adX = cut(x);
  adY = cut(y);
  adW = cut(w);
  adH = cut(h);
  if (StartFlg == 1 && is_conmplete()) {
    show();
  } else {
    hide();
  }
}

void Ad::_setOnlyStageHeader() { _set_position_old(0, 0, main_.displayWidth, 100); }
void Ad::_setOnlyStageFotter() { _set_position_old(0, 860, main_.displayWidth, 100); }
// The stage is 640 by 960 and centred on the display, so the display's corner can have negative
// coordinates. A display of 768 by 1136 gives x -64 and y -88, and the footer below then gets y
// 960 + 88 - 100 = 948.
void Ad::_setOnlyDisplayHeader() {
  _set_position_old(-(main_.displayWidth - 640) / 2.0, -(main_.displayHeight - 960) / 2.0, main_.displayWidth, 100);
}
void Ad::_setOnlyDisplayFotter() {
  _set_position_old(-(main_.displayWidth - 640) / 2.0, 960 + (main_.displayHeight - 960) / 2.0 - 100, main_.displayWidth,
                    100);
}
void Ad::_setStageHeader() {
  _setOnlyStageHeader();
  _reload_sec_over();
}
void Ad::_setStageFotter() {
  _setOnlyStageFotter();
  _reload_sec_over();
}
void Ad::_setDisplayHeader() {
  _setOnlyDisplayHeader();
  _reload_sec_over();
}
void Ad::_setDisplayFotter() {
  _setOnlyDisplayFotter();
  _reload_sec_over();
}
