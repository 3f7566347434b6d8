/*
 * Takes one web view through load, verdict and display. load requests the address, a completion
 * goes to the subclass's onComplete, and judge or onError sets the flags and tells the owning
 * clip. judge and _onActive attach the page only with StartFlg and compFlg both 1, so start and
 * completion may come in either order.
 */
#include "services/HouseAdView.h"

#include "core/MyUtil.h"
#include "services/Owners.h"

// The log name is cut from adUrl because url has been moved from by then, so adUrl must stay
// declared before log_.
HouseAdView::HouseAdView(IFHouseAdClip& clip, pf::Stage& stage, std::string url)
    : webView(pf::WebView::create()), adUrl(std::move(url)), clip_(clip), stage_(stage),
      log_(adUrl.substr(0, adUrl.find('?'))) {
  hooks_ += webView->addEventListener(pf::WebView::COMPLETE, [this](pf::Event&) { onComplete(); });
  hooks_ += webView->addEventListener(pf::WebView::ERROR, [this](pf::Event& e) {
    auto* err = dynamic_cast<pf::WebViewErrorEvent*>(&e);
    onError(err ? err->text : "error");
  });
  hooks_ += webView->on<pf::LocationChangeEvent>(pf::WebView::LOCATION_CHANGING,
                                                 [this](pf::LocationChangeEvent& e) { onLocationChanging(e); });
}

HouseAdView::~HouseAdView() { webView->detach(); }

bool HouseAdView::load() {
  // The number is joined with "&", so adUrl must already carry a query.
  adUrl_ram = adUrl + "&xram=" + std::to_string(MyUtil::xGetRandom(1, 1000));
  compFlg = 0;
  if (webView->loadURL(adUrl_ram)) return true;
  log_.failed("the address cannot be requested");
  clip_._error();
  hideView();
  ngFlg = 1;
  return false;
}

void HouseAdView::attachAtRect() {
  webView->attach(stage_);
  webView->setViewPort({double(adX), double(adY), double(adW), double(adH)});
}

void HouseAdView::_onActive() {
  if (ngFlg == 1 && setFlg == 1) {
    ngFlg = 0;
    compFlg = 0;
    if (!load()) return;
  }
  if (StartFlg == 1 && compFlg == 1) attachAtRect();
}

void HouseAdView::judge() {
  if (isErrorTitle(webView->title())) {
    ngFlg = 1;
    hideView();
    log_.failed(webView->title().empty() ? "the page has no title" : "the page's title names an error");
    clip_._error();
    return;
  }
  ngFlg = 0;
  compFlg = 1;
  log_.recovered();
  if (StartFlg == 1) {
    attachAtRect();
    clip_._complete();
  }
}

void HouseAdView::onError(const std::string& why) {
  ngFlg = 1;
  hideView();
  log_.failed(why);
  clip_._error();
}

// A tap on a shown house page opens the system browser, except toward the ad network.
void HouseAdView::onLocationChanging(pf::LocationChangeEvent& e) {
  const std::string& location = webView->location();
  const std::string shortened = withoutCacheBuster(location);
  if (!networkFragment.empty() && e.location.find(networkFragment) != std::string::npos) return;
  // Counts as a tap only when a completed page, still at the address requested, heads somewhere
  // else. The page's own load passes through because compFlg is still 0.
  if (shortened == adUrl && location == adUrl_ram && compFlg == 1 && e.location != location &&
      e.location != shortened) {
    // Cancelling the navigation keeps the ad in the view while the browser opens the target.
    e.preventDefault();
    MyUtil::webOpen(e.location);
  }
}
