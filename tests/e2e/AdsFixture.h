#pragma once

// Ad pages in web views, end to end: the whole program (ProgramFixture.h), started by `boot`,
// against the loopback app service in this process.

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppService.h"
#include "ProgramFixture.h"
#include "app/wiring/AppServices.h"
#include "core/MySoundManager.h"
#include "core/SoundMaster.h"
#include "platform/Audio.h"
#include "platform/Browser.h"
#include "platform/LifeCycle.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/URLLoader.h"
#include "services/AdManager.h"

inline const std::string kFooter = "/ad/dov/dov_fotter.php";
inline const std::string kRect = "/ad/dov/dov_600_500.php";
inline const std::string kHouse = "/app_cm/300x250_disp_ver2.php";
inline const std::string kWall = "/prof/index.php";

inline appservice::Reply pageTitled(const std::string& title, int status = 200) {
  appservice::Reply r;
  r.status = status;
  r.body = "<html><head><title>" + title + "</title></head><body style='margin:0'>" +
           "<a href='/elsewhere/shop' style='display:block;height:100px;background:#ff0000'>shop</a></body></html>";
  return r;
}

// Counts a slot's events.
struct SlotEvents {
  explicit SlotEvents(IFAd& ad) {
    for (const auto* type : {&IFAd::DISPLAY_OK, &IFAd::DISPLAY_NG, &IFAd::CLICK}) {
      hooks += ad.addEventListener(*type, [this, type](pf::Event&) { seen.push_back(*type); });
    }
  }
  int count(const std::string& type) const { return static_cast<int>(std::count(seen.begin(), seen.end(), type)); }
  std::vector<std::string> seen;
  pf::ListenerGroup hooks;
};

class Ads : public Program {
 protected:
  void SetUp() override {
    preparePlatform();
    service = std::make_unique<appservice::AppService>();
    ASSERT_GT(service->start(), 0);
    appservice::Reply noList;  // no exception list unless a test serves one
    noList.status = 404;
    service->script("/api_v1/ad_ng_list.php", noList);
    pf::setAudio(audio);
    pf::setUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    stopProgram();
    pf::setUrlOpener(nullptr);
    pf::setAudio(nullptr);
    service.reset();
    pf::URLLoader::resetForTest();
    releasePlatform();
  }
  // The program's wiring against this test's app service.
  Main::Services services() override {
    Main::Services s = appServices();
    s.domain = service->host();
    return s;
  }

  // A fresh program and service.
  void restart() {
    TearDown();
    SetUp();
  }
  void boot() {
    startProgram(services());
    settle();
  }
  // Every reply that is due arrives and is handled.
  void settle() {
    for (int i = 0; i < 50; ++i) {
      const int waiting = pf::waitForReplies(500);
      if (pf::runtime().dispatchPending() == 0 && waiting == 0) break;
    }
  }
  // Display frames at 24 fps, each after the replies that are due.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock->advance(41);
      pf::waitForReplies(500);
      pf::runtime().dispatchPending();
      pf::runtime().step();
    }
  }
  // A trip to the background of this many seconds.
  void suspendFor(int seconds) {
    pf::lifeCycle().reportHidden(true);
    clock->advance(seconds * 1000);
    settle();
    pf::lifeCycle().reportHidden(false);
  }
  InterAdMC& inter() { return dynamic_cast<InterAdMC&>(*ads().interAdMC()); }
  bool tunePaused() {
    MySound* t = main->soundMaster->mySoundManager->bgm(main->soundMaster->nowBGM());
    return t && t->chudanFlg == 1;
  }
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      clock->advance(1000);
      settle();
    }
  }
  AdManager& ads() { return dynamic_cast<AdManager&>(*main->adManager); }
  Ad& footer() { return *ads().adArr.at(0); }
  Ad& rect480() { return *ads().adArr.at(1); }
  // Requests of the path by the banner slots: the interstitial's own slots ask for the
  // rectangle page too, without a width, and are left out.
  int asked(const std::string& path) const {
    const auto all = service->requestsTo(path);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const appservice::Request& r) {
      return path != kRect || r.query.find("width=") != std::string::npos;
    }));
  }
  std::string lastQuery(const std::string& path) const { return service->requestsTo(path).back().query; }
  static pf::Rect shownAt(const Ad& ad) { return ad.webView->viewPort(); }

  std::unique_ptr<appservice::AppService> service;
  std::vector<std::string> opened;
  std::shared_ptr<pf::ManualAudio> audio = std::make_shared<pf::ManualAudio>();
};

// The query with its cache-buster checked and cut off.
inline std::string withoutXram(const std::string& query) {
  const std::size_t at = query.find("&xram=");
  EXPECT_NE(at, std::string::npos) << query;
  const int n = std::stoi(query.substr(at + 6));
  EXPECT_TRUE(n >= 1 && n <= 1000) << query;
  return query.substr(0, at);
}
