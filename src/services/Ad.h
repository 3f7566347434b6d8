#pragma once

#include <memory>
#include <string>

#include "core/AdApi.h"
#include "platform/Event.h"
#include "platform/Stage.h"
#include "platform/WebView.h"
#include "services/AdPages.h"

class Main;
class AdManager;
namespace pf {
class Timer;
}

// One ad page of the app-service host in a web view at a rectangle of the stage: loaded with
// a cache-buster, tested by its title, shown or hidden on request, refreshed every
// `reload_sec` seconds while started, retried every 10 s while failed; a tap that leaves the
// page opens the system browser. Sends "DISPLAY_OK", "DISPLAY_NG" and "CLICK".
class Ad : public IFAd {
 public:
  // Throws "AD ERROR:リロード秒数は30秒以上にしてください" for a period under 30 s.
  Ad(Main& owner, pf::Stage& stage, AdManager& manager, std::string url, int reloadSec, int width, int height);
  ~Ad() override;

  void _start(pf::DisplayObject* placeholder = nullptr) override;
  void _start_no_reload(pf::DisplayObject* placeholder = nullptr) override;
  void _stop() override;
  void _reload_sec_over() override;
  void _reload() override;
  void _chudan();
  void _onActive();
  void _set_position(pf::DisplayObject& placeholder);
  void _set_position_old(double x, double y, double w, double h);
  bool is_conmplete() const { return ngFlg == 0 && compFlg == 1; }
  bool is_start() const { return StartFlg == 1 && is_conmplete(); }

  // Placements.
  void _setOnlyStageHeader();
  void _setOnlyStageFotter();
  void _setOnlyDisplayHeader();
  void _setOnlyDisplayFotter();
  void _setStageHeader();
  void _setStageFotter();
  void _setDisplayHeader();
  void _setDisplayFotter();

  std::shared_ptr<pf::WebView> webView;
  const std::string adUrl;
  std::string adUrl_ram;
  const int reload_sec;
  int reload_sec_ng = 10;
  int ngFlg = 99;  // 99 never loaded, 0 loading or loaded, 1 failed
  int compFlg = 0;
  int StartFlg = 0;
  int start_reload_flg = 1;
  int chudanFlg = 0;
  int timerFlg = 0;
  int timerCnt = 0;
  int64_t timeStamp = 0;
  int shurui = 0;  // 0 a banner, 1 one of the interstitial's own slots
  int adX = -1000, adY = -1000, adW = 0, adH = 0;
  const int url_width;
  const int url_height;
  AdManager& manager;

 private:
  void show();
  void hide();
  void send(const std::string& type);
  bool fullScreenUp() const;
  void turnFailed(const std::string& reason);
  void onTick();
  void onComplete();
  void onError(const std::string& why);
  void onLocationChanging(pf::LocationChangeEvent& e);

  Main& main_;
  std::shared_ptr<pf::Timer> timer_;
  pf::Listener tick_;
  pf::ListenerGroup viewHooks_;
  AdFailureLog log_;
};
