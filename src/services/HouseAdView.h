#pragma once

#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/Stage.h"
#include "platform/WebView.h"
#include "services/AdPages.h"

class IFHouseAdClip;

// What the web-view parts of both house ads (`AdZengamen`, `AdAppJisha`) share: the view,
// its address with the cache-buster, the load flags, the page's rectangle and the tap rule.
// Hidden means detached from the stage; the parts differ in when a page counts as there and
// in how they hide.
class HouseAdView {
 public:
  HouseAdView(IFHouseAdClip& clip, pf::Stage& stage, std::string url);
  virtual ~HouseAdView();

  // After a failure (once placed): a new load; then, when started with a good page, shown.
  void _onActive();

  std::shared_ptr<pf::WebView> webView;
  const std::string adUrl;
  std::string adUrl_ram;
  int ngFlg = 99;  // 99 never completed, 0 good page, 1 failed
  int compFlg = 0;
  int StartFlg = 0;
  int setFlg = 0;
  int adX = 0, adY = 0, adW = 0, adH = 0;
  // The fragment of the ad network's host name whose addresses open inside the view (an
  // empty one lets nothing through).
  std::string networkFragment = ROOMMATE_AD_NETWORK_FRAGMENT;

 protected:
  // A new load with a fresh cache-buster; false (and the failure handled) when the address
  // cannot be requested.
  bool load();
  void attachAtRect();
  virtual void hideView() = 0;
  virtual void onComplete() = 0;
  void onError(const std::string& why);
  // A completed page by its title: failed (hidden, the clip's `_error`) or good (shown and
  // the clip's `_complete` when started).
  void judge();

  IFHouseAdClip& clip_;
  pf::Stage& stage_;
  AdFailureLog log_;

 private:
  void onLocationChanging(pf::LocationChangeEvent& e);
  pf::ListenerGroup hooks_;
};
