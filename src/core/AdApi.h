#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/DisplayObject.h"
#include "platform/Event.h"

// What the screens and the core call of the advertising services. The services layer
// provides the classes (AdManager, Ad, InterAdMC); the core holds them through these.

// A banner slot: the footer or a rectangle. Sends "DISPLAY_OK", "DISPLAY_NG" and "CLICK".
class IFAd : public pf::EventDispatcher {
 public:
  static inline const std::string DISPLAY_OK = "DISPLAY_OK";
  static inline const std::string DISPLAY_NG = "DISPLAY_NG";
  static inline const std::string CLICK = "CLICK";

  // Marks the slot started and shows its page (placed by `placement` when given).
  virtual void _start(pf::DisplayObject* placement = nullptr) = 0;
  virtual void _start_no_reload(pf::DisplayObject* placement = nullptr) = 0;
  virtual void _stop() = 0;
  virtual void _reload_sec_over() = 0;
  virtual void _reload() = 0;
};

// The interstitial: its triggers, settings and counters.
class IFInterAdMC {
 public:
  virtual ~IFInterAdMC() = default;
  virtual void setSceneChangeDispCnt(int count) = 0;
  virtual void setSceneChangeDispSec(int seconds) = 0;
  virtual void setHouchiDispSec(int seconds) = 0;
  virtual void setSceneChangeOn(bool on) = 0;
  virtual bool getSceneChangeOn() const = 0;
  virtual void setHouchiOn(bool on) = 0;
  virtual bool getHouchiOn() const = 0;
  virtual void setChudanFukkiOn(bool on) = 0;
  virtual bool getChudanFukkiOn() const = 0;
  virtual void interAdCntAdd() = 0;
  virtual void ad_reload() = 0;
  virtual void clear() = 0;
  // The interstitial's display element (a child of the application object).
  virtual pf::DisplayObjectPtr displayObject() = 0;

  // Whole Unix seconds of the last interstitial or reset, and the settings and count.
  std::int64_t lastCMTime = 0;
  int dispSec = 30;
  int kirikaeCntNow = 0;
  int kirikaeCntMax = 5;
};

class IFAdManager {
 public:
  virtual ~IFAdManager() = default;

  // Set-up.
  virtual void useJishaZengamen(double backdropAlpha = 0.6) = 0;
  virtual void useJishaWall(pf::BitmapDataPtr background, pf::BitmapDataPtr closeButton, pf::BitmapDataPtr title) = 0;
  virtual void useInterAdMC() = 0;
  virtual std::shared_ptr<IFAd> addFotter() = 0;
  virtual std::shared_ptr<IFAd> addRectangle(int width) = 0;
  // The interstitial once `useInterAdMC` ran, else null.
  virtual IFInterAdMC* interAdMC() = 0;

  // Queries.
  virtual bool sinsaCheck() const = 0;
  virtual bool _is_disp_interAdMC() const = 0;
  virtual bool _is_disp_jishaWall() const = 0;
  virtual bool _is_disp_jishaZengamen() const = 0;

  // Every banner slot at once.
  virtual void _adChudanAll() = 0;
  virtual void _adActiveAll() = 0;
  virtual void _adStopAll() = 0;

  virtual bool _start_interAdMC() = 0;
  virtual void _start_jishaWall() = 0;
  virtual void _start_jishaZengamen() = 0;
  virtual void _stop_interAdMC() = 0;
  virtual void _stop_jishaWall() = 0;
  virtual void _stop_jishaZengamen() = 0;

  int zengamenCnt = 0;
};
