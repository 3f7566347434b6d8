#pragma once

#include "core/AdApi.h"
#include "platform/MovieClip.h"

// The interstitial. Until its pages are served it never shows.
class InterAdMC : public IFInterAdMC {
 public:
  InterAdMC() : clip_(std::make_shared<pf::MovieClip>()) {}
  void setSceneChangeDispCnt(int count) override { kirikaeCntMax = count; }
  void setSceneChangeDispSec(int seconds) override { dispSec = seconds; }
  void setHouchiDispSec(int seconds) override { houchiSec_ = seconds; }
  void setSceneChangeOn(bool on) override { sceneChangeOn_ = on; }
  bool getSceneChangeOn() const override { return sceneChangeOn_; }
  void setHouchiOn(bool on) override { houchiOn_ = on; }
  bool getHouchiOn() const override { return houchiOn_; }
  void setChudanFukkiOn(bool on) override { chudanFukkiOn_ = on; }
  bool getChudanFukkiOn() const override { return chudanFukkiOn_; }
  void interAdCntAdd() override { ++kirikaeCntNow; }
  void ad_reload() override {}
  void clear() override { kirikaeCntNow = 0; }
  pf::DisplayObjectPtr displayObject() override { return clip_; }

 private:
  std::shared_ptr<pf::MovieClip> clip_;
  int houchiSec_ = 0;
  bool sceneChangeOn_ = true;
  bool houchiOn_ = true;
  bool chudanFukkiOn_ = true;
};
