#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AdApi.h"
#include "services/AD_NG.h"
#include "services/Ad.h"
#include "services/Appjisha.h"
#include "services/InterAdMC.h"
#include "services/Zengamen.h"

class Main;

// Everything advertising puts on the screen: the banner slots (footer and rectangles), the
// ad-link exception list, the house full-screen ad, the house app wall and the interstitial.
// It keeps the full-screen kinds from overlapping each other and the banners, and suspends,
// resumes and stops every banner at once.
class AdManager : public IFAdManager {
 public:
  AdManager(Main& owner, std::string hostName, int id, std::string prefix, std::string version);
  ~AdManager() override;

  void useJishaZengamen(double backdropAlpha = 0.6) override;
  void useJishaWall(pf::BitmapDataPtr background, pf::BitmapDataPtr closeButton, pf::BitmapDataPtr title) override;
  void useInterAdMC() override;
  std::shared_ptr<IFAd> addFotter() override;
  std::shared_ptr<IFAd> addRectangle(int width = 600) override;
  // Builders nothing in the game calls.
  std::shared_ptr<Ad> addHeader();
  std::shared_ptr<Ad> addInFeed(int allWidth = 420, int iconWidth = 100, const std::string& bgcolor = "FFFFFF",
                                const std::string& textcolor = "000000");
  std::shared_ptr<Ad> addNativeWide(int width = 150, const std::string& bgcolor = "000000",
                                    const std::string& textcolor = "FFFFFF");
  std::shared_ptr<Ad> addIcon(int width = 100, const std::string& bgcolor = "000000");
  IFInterAdMC* interAdMC() override { return interAdMC_.get(); }

  bool sinsaCheck() const override { return checkOKFlg == 1; }
  bool _is_disp_interAdMC() const override { return interAdMC_ && interAdMC_->dispFlg == 1; }
  bool _is_disp_jishaWall() const override { return jishaWall && jishaWall->adZengamen->StartFlg == 1; }
  bool _is_disp_jishaZengamen() const override { return jishaZengamen && jishaZengamen->adZengamen->StartFlg == 1; }

  void _adChudanAll() override;
  void _adActiveAll() override;
  void _adStopAll() override;

  bool _start_interAdMC() override;
  void _start_jishaWall() override;
  void _start_jishaZengamen() override;
  void _stop_interAdMC() override;
  void _stop_jishaWall() override;
  void _stop_jishaZengamen() override;

  Main& main;
  const std::string host;
  const int appID;
  const std::string appPrefix;
  const std::string vNo;
  const int reload_sec = 60;
  std::unique_ptr<AD_NG> adNG;
  int checkOKFlg = 0;
  std::shared_ptr<Zengamen> jishaZengamen;
  std::shared_ptr<Appjisha> jishaWall;
  std::vector<std::shared_ptr<Ad>> adArr;

 private:
  // A slot of the page at `path` (with its query), appended to `adArr`.
  std::shared_ptr<Ad> makeSlot(const std::string& path, int width, int height);
  std::string page(const std::string& name) const { return "/ad/" + appPrefix + "/" + appPrefix + name; }

  std::shared_ptr<InterAdMC> interAdMC_;
};
