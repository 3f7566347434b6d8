#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AdApi.h"
#include "services/AD_NG.h"
#include "services/Ad.h"
#include "services/InterAdMC.h"

class Main;

// The ad manager with its slots, house ads and interstitial. Until the ad pages are served
// nothing is ever shown: every query answers "not shown". The ad-link exception list is
// fetched from construction on, before any slot exists.
class AdManager : public IFAdManager {
 public:
  AdManager(Main& owner, std::string hostName, int id, std::string prefix, std::string version)
      : main(owner), host(std::move(hostName)), appID(id), appPrefix(std::move(prefix)), vNo(std::move(version)),
        adNG(std::make_unique<AD_NG>(host, owner)) {}

  void useJishaZengamen(double) override {}
  void useJishaWall(pf::BitmapDataPtr, pf::BitmapDataPtr, pf::BitmapDataPtr) override {}
  void useInterAdMC() override {
    if (!inter_) inter_ = std::make_unique<InterAdMC>();
  }
  std::shared_ptr<IFAd> addFotter() override;
  std::shared_ptr<IFAd> addRectangle(int width) override;
  IFInterAdMC* interAdMC() override { return inter_.get(); }

  bool sinsaCheck() const override { return false; }
  bool _is_disp_interAdMC() const override { return false; }
  bool _is_disp_jishaWall() const override { return false; }
  bool _is_disp_jishaZengamen() const override { return false; }

  void _adChudanAll() override {}
  void _adActiveAll() override {}
  void _adStopAll() override;

  bool _start_interAdMC() override { return false; }
  void _start_jishaWall() override {}
  void _start_jishaZengamen() override { ++zengamenCnt; }
  void _stop_interAdMC() override {}
  void _stop_jishaWall() override {}
  void _stop_jishaZengamen() override {}

  Main& main;
  const std::string host;
  const int appID;
  const std::string appPrefix;
  const std::string vNo;
  const std::unique_ptr<AD_NG> adNG;

 private:
  std::unique_ptr<InterAdMC> inter_;
  std::vector<std::shared_ptr<Ad>> slots_;
};
