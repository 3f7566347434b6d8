#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/AdApi.h"
#include "platform/Event.h"
#include "platform/MovieClip.h"

class Main;
class AdManager;
class Ad;

// The interstitial's behaviour: a full-screen layer on the application object in which one of
// two slots of the same page shows, refreshed alternately. It shows on request (the manager's
// `_start_interAdMC`: the resume after a trip to the background, the hub's tree transitions,
// the scene controller's check) and by itself after a span without a touch, counted in
// frames. While it shows it lies above everything, the manager's banners are suspended and a
// scene change waits behind the curtain. The clip's art and the face are the subclass's.
class BaseInterAdMC : public pf::MovieClip, public IFInterAdMC {
 public:
  // `reloadSec` is not used: both slots refresh only every 3600 s.
  BaseInterAdMC(Main& owner, AdManager& manager, std::string pageUrl, int reloadSec);
  ~BaseInterAdMC() override;

  // Set-up with the art's page area and close button: builds both slots, loads the first and
  // puts the clip on the application object.
  void _ini(pf::DisplayObjectPtr pageArea, pf::DisplayObjectPtr closeButton);

  // Switches. Switching a trigger off also restarts what it counts.
  void setSceneChangeOn(bool on) override;
  bool getSceneChangeOn() const override { return sceneChangeOn; }
  void setHouchiOn(bool on) override;
  bool getHouchiOn() const override { return houchiOn; }
  void setChudanFukkiOn(bool on) override { chudanFukkiOn = on; }
  bool getChudanFukkiOn() const override { return chudanFukkiOn; }

  // Settings.
  void setSceneChangeDispCnt(int count) override { kirikaeCntMax = count; }
  void setSceneChangeDispSec(int seconds) override { dispSec = seconds; }
  void setHouchiDispSec(int seconds) override;

  void clear() override;
  void ad_reload() override;
  // Shows the slot whose page loaded last; false, with nothing shown, when neither has one.
  virtual bool _start();
  // The idle variant: the tune pauses until the close.
  virtual bool _start_houchi();
  void _stop();
  void _stop_and_ad_active();
  bool is_ad_conmplete() const;
  void interAdCntAdd() override { ++kirikaeCntNow; }
  pf::DisplayObjectPtr displayObject() override { return self(); }

  Main& main;
  std::shared_ptr<Ad> ad;  // the slot shown now or last
  std::shared_ptr<Ad> ad1;
  std::shared_ptr<Ad> ad2;
  pf::DisplayObjectPtr pageArea;
  pf::DisplayObjectPtr closeButton;
  int dispFlg = 0;
  const std::string url;
  int houtiDisp = 0;  // 1 while shown by the idle trigger (the tune is paused)
  AdManager& adManager;
  bool sceneChangeOn = true;
  bool houchiOn = true;
  bool chudanFukkiOn = true;
  int houchiFPSCntNow = 0;
  int houchiFPSCntMax = 0;  // 0: the idle trigger is inactive
  int adChangeCntNow = 0;
  int adChangeCntMax = 1440;

 private:
  // Shared by both shows: picks the slot and shows it; false when neither has a page.
  bool show(bool idle);
  void stopHouseAds();
  void frameStep();
  void onClose();
  std::int64_t now() const;

  pf::ListenerGroup hooks_;
};
