// Ad pages in web views, end to end: the real Main from the program's services against the
// loopback app service in this process, on the headless stage with stepped clocks.
#include <set>
#include <sstream>

#include "AdsFixture.h"
#include "platform/sdl/Headless.h"

using ::testing::HasSubstr;

namespace {

TEST_F(Ads, PagesAskedForAndWhereTheyShow) {
  boot();
  EXPECT_EQ(withoutXram(lastQuery(kFooter)), "app_id=102&v_no=1.0.2");
  EXPECT_EQ(withoutXram(lastQuery(kHouse)), "app_id=102&v_no=1.0.2");
  // asked() counts only rectangle requests that carry a width, so this shows that the banner slot
  // has not asked yet, although the interstitial has.
  EXPECT_EQ(asked(kRect), 0);
  EXPECT_EQ(withoutXram(lastQuery(kRect)), "app_id=102&v_no=1.0.2");  // the interstitial's
  EXPECT_EQ(asked(kWall), 0);
  // A hidden page keeps its size and is parked at y -1000. Starting the slot moves it to the
  // bottom of the 960 high stage: 960 - 100 is 860.
  EXPECT_EQ(shownAt(footer()), (pf::Rect{0, -1000, 640, 100}));
  footer()._start();
  EXPECT_EQ(shownAt(footer()), (pf::Rect{0, 860, 640, 100}));

  // Makes the slot load its page now instead of waiting for a start.
  rect480()._reload_sec_over();
  settle();
  EXPECT_EQ(withoutXram(lastQuery(kRect)), "app_id=102&width=480&v_no=1.0.2");
  EXPECT_EQ(rect480().webView->viewPort().y, -1000);  // unplaced: hidden
  auto r500 = std::dynamic_pointer_cast<Ad>(ads().addRectangle(500));
  // The height follows the 600 to 500 shape of the page: 500 * 500 / 600 is 416.67, cut to 416.
  EXPECT_EQ(r500->url_height, 416);
  r500->_reload();
  settle();
  EXPECT_EQ(withoutXram(lastQuery(kRect)), "app_id=102&width=500&v_no=1.0.2");

  ads()._start_jishaWall();
  settle();
  EXPECT_EQ(withoutXram(lastQuery(kWall)), "app_id=102&v_no=1.0.2&width=620&height=840");
  // The wall leaves 10 at each side, since 10 + 620 + 10 is 640.
  EXPECT_EQ(ads().jishaWall->adZengamen->webView->viewPort(), (pf::Rect{10, 100, 620, 840}));
}

TEST_F(Ads, SlotsRefuseAShortPeriodAndAStartWithoutTheExceptionList) {
  boot();
  try {
    // One second below the limit. The constructor itself throws, so no slot with such a period can
    // come into being.
    Ad slot(*main, pf::runtime().stage(), ads(), "http://h/p?a=1", 29, 100, 100);
    FAIL() << "a 29 s period was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "AD ERROR:リロード秒数は30秒以上にしてください");
  }
  // Starting needs the list object even when it holds no entries. It is put back further down,
  // because the later starts would throw as well.
  ads().adNG.reset();
  try {
    footer()._start();
    FAIL() << "started without the exception list";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no adNG!!!!!!!!!!!!!!");
  }
  // Placements off the screen or empty leave a slot unstarted.
  ads().adNG = std::make_unique<AD_NG>(service->host(), *main);
  for (const pf::Rect& r : {pf::Rect{-201, 0, 100, 100}, pf::Rect{0, 0, 0, 100}}) {
    rect480()._set_position_old(r.x, r.y, r.width, r.height);
    rect480()._start();
    EXPECT_EQ(rect480().StartFlg, 0);
  }
}

TEST_F(Ads, PhoneDisplaysMoveTheFooterAndTheWall) {
  // The stage stays centred and the extra space is split. On 640x1136 there are 176 more rows, 88
  // of them below, so the footer moves from 860 to 948 and the wall grows from 840 to 1016. On
  // 720x960 there are 40 more columns at each side, so the footer runs from -40 to 680.
  struct Case {
    int w, h;
    pf::Rect footer;
    std::string wallQuery;
    int wallW, wallH;
  } cases[] = {
      {640, 1136, {0, 948, 640, 100}, "app_id=102&v_no=1.0.2&width=620&height=1016", 620, 1016},
      {720, 960, {-40, 860, 720, 100}, "app_id=102&v_no=1.0.2&width=620&height=840", 700, 840},
  };
  for (const Case& c : cases) {
    if (&c != &cases[0]) restart();
    // Set after restart() and before boot(), so the program starts up on this display.
    pf::setDevice({"Android", "Android 12", c.w, c.h, false});
    boot();
    footer()._start();
    EXPECT_EQ(shownAt(footer()), c.footer) << c.w;
    ads()._start_jishaWall();
    settle();
    EXPECT_EQ(withoutXram(lastQuery(kWall)), c.wallQuery);
    const pf::Rect wall = ads().jishaWall->adZengamen->webView->viewPort();
    // In the wide case the view is 700 across although the query still asks for a width of 620;
    // only the height in the query follows the display.
    EXPECT_EQ(wall.width, c.wallW);
    EXPECT_EQ(wall.height, c.wallH);
  }
}

TEST_F(Ads, TheTitleDecidesWhetherAPageIsAnAd) {
  const std::string sjis = "\x83\x79\x81\x5B\x83\x57\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
  // The words are matched with their case: "Notice" fails the page and "notice" does not. An empty
  // title fails too, and so does an error status under a good title.
  struct Case {
    std::string name;
    appservice::Reply reply;
    bool good;
  } cases[] = {
      {"Welcome", pageTitled("Welcome"), true},
      {"Notice", pageTitled("Notice"), false},
      {"404 page", pageTitled("404 page"), false},
      {"ページが見つかりません", pageTitled("ページが見つかりません"), false},
      {"Shift_JIS", pageTitled(sjis), false},
      {"notice", pageTitled("notice"), true},
      {"empty", pageTitled(""), false},
      {"Welcome with 500", pageTitled("Welcome", 500), false},
  };
  // Addresses the Shift_JIS case by position, so a case inserted before it would give this charset
  // to the wrong reply.
  cases[4].reply.contentType = "text/html; charset=Shift_JIS";
  for (auto& c : cases) {
    if (&c != &cases[0]) restart();
    service->script(kFooter, c.reply);
    // sinsaCheck() answers for the whole run and not for one slot, so the interstitial must not
    // load a page of the other kind.
    service->script(kRect, c.reply);  // the interstitial's page
    boot();
    // Listens only after boot(), so the single DISPLAY_OK expected below belongs to the start and
    // not to the first load.
    SlotEvents ev(footer());
    footer()._start();
    settle();
    EXPECT_EQ(footer().is_conmplete(), c.good) << c.name;
    EXPECT_EQ(footer().ngFlg, c.good ? 0 : 1) << c.name;
    EXPECT_EQ(ads().sinsaCheck(), c.good) << c.name;
    // A failed slot stays parked although it has been started.
    EXPECT_EQ(shownAt(footer()).y, c.good ? 860 : -1000) << c.name;
    EXPECT_EQ(ev.count(IFAd::DISPLAY_OK), c.good ? 1 : 0) << c.name;
  }
}

TEST_F(Ads, AnEmptyTitleFailsARefreshButNotANavigationInside) {
  service->script(kFooter, pageTitled("Welcome"));
  boot();
  footer()._start();
  settle();
  // A navigation inside (the exception list is still empty) to a page without a title.
  service->script("/elsewhere/shop", pageTitled(""));
  // The footer covers y 860 to 960 and its link is 100 high, so a press at 900 hits the link.
  pf::runtime().stage().pointerDown(320, 900);
  pf::runtime().stage().pointerUp(320, 900);
  settle();
  EXPECT_EQ(footer().webView->location(), "http://" + service->host() + "/elsewhere/shop");
  // The completion of the first page still stands, so the missing title of this one is not held
  // against it.
  EXPECT_TRUE(footer().is_conmplete());
  EXPECT_EQ(shownAt(footer()).y, 860);
  // A refresh clears the completion first: an empty title then fails.
  service->script(kFooter, pageTitled(""));
  footer()._reload();
  settle();
  EXPECT_EQ(footer().ngFlg, 1);
}

TEST_F(Ads, TimerTicksRefreshRetryAndStop) {
  service->script(kFooter, pageTitled("Welcome"));
  service->script(kRect, pageTitled("Welcome"));
  boot();
  footer()._start();
  settle();
  // Counted after the start has settled, so what is added later comes from the timer alone.
  const int first = asked(kFooter);
  // Checks both sides of the 60 s period: nothing after 59 ticks, one request with the next.
  seconds(59);
  EXPECT_EQ(asked(kFooter), first);
  seconds(1);
  EXPECT_EQ(asked(kFooter), first + 1);
  seconds(60);
  EXPECT_EQ(asked(kFooter), first + 2);

  // Started without refresh: the page stays until the title asks again after 60 s.
  rect480()._set_position_old(80, 200, 480, 400);
  rect480()._start_no_reload();
  settle();
  seconds(90);
  // More than a full period has passed, and the only request is still the one from the start.
  EXPECT_EQ(asked(kRect), 1);
  rect480()._reload_sec_over();
  settle();
  EXPECT_EQ(asked(kRect), 2);

  // A failed slot that is not started retries every 10 s; stderr says so once, and once again
  // when it recovers.
  testing::internal::CaptureStderr();
  service->script(kRect, pageTitled("Not Found"));
  // The slot is stopped before it fails, because the short retry is for slots that are not
  // started.
  rect480()._stop();
  rect480()._reload();
  settle();
  EXPECT_EQ(rect480().ngFlg, 1);
  const int failedAt = asked(kRect);
  seconds(10);
  EXPECT_EQ(asked(kRect), failedAt + 1);
  service->script(kRect, pageTitled("Welcome"));
  seconds(10);
  EXPECT_EQ(asked(kRect), failedAt + 2);
  EXPECT_TRUE(rect480().is_conmplete());
  // Once the page is good again, the retries end and an unstarted slot stays quiet.
  seconds(30);
  EXPECT_EQ(asked(kRect), failedAt + 2);
  std::string said;  // the slots' lines only (the exception list's retries say their own)
  std::istringstream lines(testing::internal::GetCapturedStderr());
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 matches only at the beginning of the line, so it works as a prefix
    // test.
    if (line.rfind("ad: ", 0) == 0) said += line + "\n";
  }
  // The page failed twice, at the reload and at the first retry, but the failure is written once.
  EXPECT_EQ(said, "ad: http://" + service->host() + kRect + " failed: the page's title names an error\n" +
                      "ad: http://" + service->host() + kRect + " shows again\n");

  // A suspended application stops the timer; resuming the slot starts it again.
  main->chudanFlg = 1;
  // The timer notices the suspension at its next tick and stops itself there, hence this one
  // second.
  seconds(1);
  EXPECT_EQ(footer().timerFlg, 0);
  const int stopped = asked(kFooter);
  seconds(120);
  EXPECT_EQ(asked(kFooter), stopped);
  main->chudanFlg = 0;
  footer()._onActive();
  EXPECT_EQ(footer().timerFlg, 1);
  // The time spent suspended is not made up for: the next request comes a full period after the
  // slot resumed.
  seconds(60);
  EXPECT_EQ(asked(kFooter), stopped + 1);
}

TEST_F(Ads, TapsWithTheExceptionList) {
  // Without a list, links open inside the slot. With one, only an address that contains an entry
  // does, and others go to the browser. The last list begins with a blank line, which must not
  // count as an entry, since an empty text is contained in every address.
  struct Case {
    std::string name;
    std::string list;  // the reply of the list (empty: none)
    std::string link;  // path of the tapped link
    bool inside;
  } cases[] = {
      {"no list", "", "/elsewhere/shop", true},
      {"entry found", "x\r\n", "/x/shop", true},
      {"entry not found", "\r\nzzz", "/elsewhere/shop", false},
  };
  for (const Case& c : cases) {
    if (&c != &cases[0]) restart();
    // Scripted before boot() so that the first request for the list already gets it; otherwise the
    // 404 from SetUp stands.
    if (!c.list.empty()) {
      appservice::Reply list;
      list.body = c.list;
      list.contentType = "text/plain";
      service->script("/api_v1/ad_ng_list.php", list);
    }
    appservice::Reply page = pageTitled("Welcome");
    page.body = "<html><head><title>Welcome</title></head><body style='margin:0'><a href='" + c.link +
                "' style='display:block;height:100px'>shop</a></body></html>";
    service->script(kFooter, page);
    boot();
    SlotEvents ev(footer());
    footer()._start();
    settle();
    // Kept so that the outside case can show that the view did not move.
    const std::string before = footer().webView->location();
    pf::runtime().stage().pointerDown(320, 900);
    pf::runtime().stage().pointerUp(320, 900);
    settle();
    const std::string target = "http://" + service->host() + c.link;
    if (c.inside) {
      EXPECT_EQ(footer().webView->location(), target) << c.name;
      EXPECT_TRUE(opened.empty()) << c.name;
      // CLICK reports a tap that leaves for the browser, so a link followed inside raises none.
      EXPECT_EQ(ev.count(IFAd::CLICK), 0) << c.name;
    } else {
      EXPECT_EQ(footer().webView->location(), before) << c.name;
      EXPECT_EQ(opened, std::vector<std::string>{target}) << c.name;
      EXPECT_EQ(ev.count(IFAd::CLICK), 1) << c.name;
    }
  }
}

TEST_F(Ads, RedirectsWhileAPageLoadsAreFollowedInsideHopByHop) {
  appservice::Reply hops = pageTitled("Welcome");
  // Two redirects come before the page itself.
  hops.redirects = 2;
  service->script(kFooter, hops);
  boot();
  std::vector<std::string> changes;
  pf::ListenerGroup hooks;
  // Attached after boot(), so only the hops of the reload below are counted and not those of the
  // first load.
  hooks += footer().webView->on<pf::LocationChangeEvent>(
      pf::WebView::LOCATION_CHANGING, [&](pf::LocationChangeEvent& e) { changes.push_back(e.location); });
  footer()._reload();
  settle();
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_TRUE(footer().is_conmplete());
  // A redirect changes the location just as a tapped link does, but while a page loads it must not
  // be taken for a tap and sent to the browser.
  EXPECT_TRUE(opened.empty());
}

TEST_F(Ads, AScriptLinkOpensNothing) {
  appservice::Reply page;
  page.body = "<title>Welcome</title><body style='margin:0'><a href='javascript:alert(1)' style='display:block;height:100px'>x</a>";
  service->script(kFooter, page);
  boot();
  footer()._start();
  settle();
  // Starts right before the tap, so that only messages caused by the tap are examined.
  testing::internal::CaptureStderr();
  pf::runtime().stage().pointerDown(320, 900);
  pf::runtime().stage().pointerUp(320, 900);
  settle();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("not http(s)"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(Ads, SuspendResumeAndFullScreenAds) {
  service->script(kFooter, pageTitled("Welcome"));
  service->script(kHouse, pageTitled("Welcome"));
  boot();
  footer()._start();
  settle();
  ads()._adChudanAll();
  EXPECT_EQ(shownAt(footer()).y, -1000);
  footer()._start();
  EXPECT_EQ(shownAt(footer()).y, -1000);  // suspended: stays hidden
  // The start made during the suspension was remembered, so resuming shows the footer without
  // another start.
  ads()._adActiveAll();
  EXPECT_EQ(shownAt(footer()).y, 860);

  // Under the house ad a footer started anew stays hidden; closing the ad brings it back.
  ads()._start_jishaZengamen();
  EXPECT_TRUE(ads()._is_disp_jishaZengamen());
  // Stopped first so that the start below is a new one, made while the house ad is already open.
  footer()._stop();
  footer()._start();
  EXPECT_EQ(shownAt(footer()).y, -1000);
  // An interstitial's own kind of slot does not show under a house ad either.
  auto own = std::dynamic_pointer_cast<Ad>(ads().addRectangle(600));
  own->shurui = 1;
  own->_set_position_old(20, 200, 600, 500);
  own->_start();
  settle();
  EXPECT_EQ(own->webView->viewPort().y, -1000);
  ads()._stop_jishaZengamen();
  EXPECT_EQ(shownAt(footer()).y, 860);

  // The house ad failed for the run: its start still counts and suspends the banners.
  restart();
  service->script(kFooter, pageTitled("Welcome"));
  service->script(kHouse, pageTitled("Not Found"));
  boot();
  footer()._start();
  settle();
  // 9 marks an ad whose page failed, here already while the program was starting up.
  EXPECT_EQ(ads().jishaZengamen->stat, 9);
  ads()._start_jishaZengamen();
  EXPECT_EQ(ads().zengamenCnt, 1);
  EXPECT_FALSE(ads()._is_disp_jishaZengamen());
  EXPECT_EQ(shownAt(footer()).y, -1000);
  // A start on its own does not lift the suspension. A stop followed by a start does, as the lines
  // below show.
  footer()._start();
  EXPECT_EQ(shownAt(footer()).y, -1000);
  footer()._stop();
  footer()._start();
  EXPECT_EQ(shownAt(footer()).y, 860);
}

TEST_F(Ads, HouseFullScreenAd) {
  // Done before the start: shown at once with its border; the 3 s changes nothing.
  service->script(kHouse, pageTitled("Welcome"));
  boot();
  Zengamen& z = *ads().jishaZengamen;
  ads()._start_jishaZengamen();
  // The page was loaded during boot(), so the ad goes straight to its shown state without waiting
  // for a reply.
  EXPECT_EQ(z.stat, 2);
  EXPECT_TRUE(z.child<pf::DisplayObject>("haikei")->visible());
  EXPECT_EQ(z.adZengamen->webView->viewPort(), (pf::Rect{80, 283, 480, 400}));
  EXPECT_TRUE(z.adZengamen->webView->attached());
  // Runs past the 3 s time-out, which must not close an ad that is already showing.
  seconds(4);
  EXPECT_EQ(z.x(), 0);
  // Closed by a press of its button, shown again without a new request.
  const int requests = asked(kHouse);
  // The press alone closes the ad; no release is needed. A closed ad is parked at x -3000 rather
  // than removed, which lets the next start reuse its page.
  pf::runtime().stage().pointerDown(588, 247);
  EXPECT_EQ(z.x(), -3000);
  EXPECT_FALSE(ads()._is_disp_jishaZengamen());
  ads()._start_jishaZengamen();
  settle();
  EXPECT_EQ(asked(kHouse), requests);
  EXPECT_EQ(z.x(), 0);
}

TEST_F(Ads, HouseAdHeldPastItsTimeOut) {
  service->script(kFooter, pageTitled("Welcome"));
  appservice::Reply held = pageTitled("Welcome");
  // Longer than the 3 s time-out, so the time-out is sure to come before the reply.
  held.holdMs = 5000;
  service->script(kHouse, held);
  boot();
  footer()._start();
  settle();
  SlotEvents ev(footer());
  Zengamen& z = *ads().jishaZengamen;
  ads()._start_jishaZengamen();
  EXPECT_TRUE(z.child<pf::DisplayObject>("loading")->visible());
  EXPECT_FALSE(z.child<pf::DisplayObject>("haikei")->visible());
  clock->advance(3000);
  // Runs the time-out that is now due without waiting for the held reply, as settle() would.
  pf::runtime().dispatchPending();
  EXPECT_EQ(z.x(), -3000);
  // Back to 0 and not to 9: a time-out is not final, so the next start asks for the page again.
  EXPECT_EQ(z.stat, 0);
  EXPECT_EQ(ev.count(IFAd::DISPLAY_OK), 1);  // call_zengamen_ng resumed the banners
  // The load is called off, so the late reply cannot open an ad that has already given up.
  EXPECT_FALSE(z.adZengamen->webView->loading());
  service->script(kHouse, pageTitled("Welcome"));
  ads()._start_jishaZengamen();
  settle();
  EXPECT_EQ(z.stat, 2);
  // The page that shows was asked anew, with the cache-buster of this start.
  const std::string& shown = z.adZengamen->adUrl_ram;
  EXPECT_EQ(lastQuery(kHouse), shown.substr(shown.find('?') + 1));

  // Closed while its page loads: the time-out that follows does nothing more.
  restart();
  service->script(kFooter, pageTitled("Welcome"));
  service->script(kHouse, held);
  boot();
  footer()._start();
  settle();
  // The restarted program has a new footer, so it needs a counter of its own.
  SlotEvents again(footer());
  ads()._start_jishaZengamen();
  ads()._stop_jishaZengamen();
  // Closing resumes the banners at once. The time-out that is still due must not resume them a
  // second time, so the count stays at 1.
  EXPECT_EQ(again.count(IFAd::DISPLAY_OK), 1);
  clock->advance(3000);
  pf::runtime().dispatchPending();
  EXPECT_EQ(again.count(IFAd::DISPLAY_OK), 1);
}

TEST_F(Ads, HouseAdFailedAtStartUpStaysClosed) {
  service->script(kHouse, pageTitled("Not Found"));
  boot();
  Zengamen& z = *ads().jishaZengamen;
  EXPECT_EQ(z.stat, 9);
  const int requests = asked(kHouse);
  ads().zengamenCnt = 0;
  ads()._start_jishaZengamen();
  settle();
  // A page that failed at start-up is not asked for again in this run, in contrast to one that
  // merely timed out.
  EXPECT_EQ(asked(kHouse), requests);
  EXPECT_EQ(z.x(), -3000);
}

TEST_F(Ads, HousePageTapsOpenTheBrowserExceptTowardTheNetwork) {
  const std::string fragment = ROOMMATE_AD_NETWORK_FRAGMENT;
  appservice::Reply page;
  // Two links of 200 each fill the 400 high page, whose top is at y 283. The network's link covers
  // 283 to 483 and the shop's 483 to 683, so the taps at 383 and 583 hit one each.
  page.body = "<title>Welcome</title><body style='margin:0'>"
              "<a href='http://x." + fragment + ":" + std::to_string(service->port()) +
              "/net' style='display:block;height:200px'>net</a>"
              "<a href='/elsewhere/shop' style='display:block;height:200px'>shop</a>";
  service->script(kHouse, page);
  boot();
  Zengamen& z = *ads().jishaZengamen;
  ads()._start_jishaZengamen();
  // Another address: the browser, the page stays.
  pf::runtime().stage().pointerDown(320, 583);
  pf::runtime().stage().pointerUp(320, 583);
  settle();
  EXPECT_EQ(opened, std::vector<std::string>{"http://" + service->host() + "/elsewhere/shop"});
  EXPECT_EQ(z.adZengamen->webView->location(), z.adZengamen->adUrl_ram);
  // The network's address opens inside; an empty fragment would let nothing through.
  z.adZengamen->networkFragment = "";
  // The same network link as below. An empty fragment is contained in every address, so it has to
  // be treated as no match, and the link goes to the browser.
  pf::runtime().stage().pointerDown(320, 383);
  pf::runtime().stage().pointerUp(320, 383);
  EXPECT_EQ(opened.size(), 2u);
  z.adZengamen->networkFragment = fragment;
  pf::runtime().stage().pointerDown(320, 383);
  pf::runtime().stage().pointerUp(320, 383);
  // Still 2: with the fragment restored, this tap did not reach the browser.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_THAT(z.adZengamen->webView->location(), HasSubstr(fragment));
}

TEST_F(Ads, AWallWhosePageFailsStaysOpenUntilClosed) {
  service->script(kWall, pageTitled("404 Not Found", 404));
  boot();
  Appjisha& w = *ads().jishaWall;
  ads()._start_jishaWall();
  settle();
  EXPECT_EQ(w.stat, 9);
  // Unlike the house ad, a wall does not close itself on failure. It stays in front with its
  // loading sign until the close button is pressed.
  EXPECT_EQ(w.x(), 0);
  EXPECT_TRUE(w.child<pf::DisplayObject>("loading")->visible());
  EXPECT_TRUE(ads()._is_disp_jishaWall());
  // Taken from the button's own coordinates, so the press still hits if the layout places the
  // button elsewhere.
  const pf::Point close = w.child<pf::DisplayObject>("close_btn")->localToGlobal({40, 40});
  pf::runtime().stage().pointerDown(close.x, close.y);
  EXPECT_EQ(w.x(), -3000);
  EXPECT_FALSE(ads()._is_disp_jishaWall());
}

TEST_F(Ads, TheFooterPageDrawsOverTheStageAndKeepsItsPresses) {
  service->script(kFooter, pageTitled("Welcome"));
  boot();
  footer()._start();
  settle();
  int presses = 0;
  pf::ListenerGroup hooks;
  // Counts the presses that get through to the stage beneath the page.
  hooks += pf::runtime().stage().addEventListener(pf::MouseEvent::MOUSE_DOWN, [&](pf::Event&) { ++presses; });
  pf::sdl::HeadlessBackend out(640, 960);
  out.render(pf::runtime().stage());
  // Samples the second, a middle and the last row of the footer, which covers 860 to 959. The link
  // fills it in #ff0000, which is 0xFFFF0000 as an opaque pixel.
  for (int y : {861, 910, 959}) EXPECT_EQ(out.pixel(320, y), 0xFFFF0000u) << y;
  EXPECT_NE(out.pixel(320, 850), 0xFFFF0000u);
  pf::runtime().stage().pointerDown(320, 900);
  pf::runtime().stage().pointerUp(320, 900);
  // The web view took the press for itself, so nothing on the stage under the ad reacted to it.
  EXPECT_EQ(presses, 0);
}

}  // namespace
