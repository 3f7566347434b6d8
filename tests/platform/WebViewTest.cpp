/*
 * Tests the web view from its address to its pixels, with pages served from memory by MemoryWeb. A
 * test registers replies by address, shows a view on the stage, attaches a Recorder and starts a
 * load; settle() then dispatches until nothing is pending, and the recorded lines are compared
 * with the expected order. Pointer tests send stage coordinates and check whether the view or the
 * stage receives them. The last tests use WebPage, the image decoder and the address resolver
 * directly, with no view or stage.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Fixture.h"
#include "MemoryWeb.h"
#include "TempDir.h"
#include "platform/Bitmap.h"
#include "platform/Browser.h"
#include "platform/WebPage.h"
#include "platform/DisplayWalk.h"
#include "platform/WebView.h"
#include "platform/sdl/Headless.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

constexpr const char* kHost = "http://ads.test";

// Records what a view sends.
struct Recorder {
  // The callbacks capture `this`, so a Recorder must stay where it was built. Tests create it
  // after the view.
  explicit Recorder(WebView& v) {
    // Each callback keeps a pointer to the type's own string, which outlives the loop, so
    // capturing the pointer by value is enough.
    for (const auto* type : {&WebView::COMPLETE, &WebView::ERROR, &WebView::LOCATION_CHANGE}) {
      listeners += v.addEventListener(*type, [this, type](Event& e) {
        std::string line = *type;
        // An error adds its text and an address change its address, giving lines such as "error
        // HTTP 404"; "complete" has nothing to add.
        if (auto* err = dynamic_cast<WebViewErrorEvent*>(&e)) line += " " + err->text;
        if (auto* loc = dynamic_cast<LocationChangeEvent*>(&e)) line += " " + loc->location;
        events.push_back(line);
      });
    }
    listeners += v.addEventListener(WebView::LOCATION_CHANGING, [this](Event& e) {
      auto& loc = static_cast<LocationChangeEvent&>(e);
      events.push_back("locationChanging " + loc.location);
      // Cancelling takes place inside the event, after it was recorded, so a cancelled step still
      // leaves its "locationChanging" line.
      if (cancel) loc.preventDefault();
    });
  }
  std::vector<std::string> events;
  bool cancel = false;
  // Declared last and so destroyed first, before the vector the callbacks write to.
  ListenerGroup listeners;
};

// Makes PNG bytes by way of a file, because savePng takes a path. The stream is declared after the
// directory and is therefore closed before the directory object is destroyed.
std::string pngBytes(int w, int h, uint32_t argb) {
  TempDir dir;
  BitmapData b(w, h, argb);
  const std::string path = (dir.path() / "p.png").string();
  EXPECT_TRUE(b.savePng(path));
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WebViewTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    web = MemoryWeb::install();
  }
  void TearDown() override {
    // Takes the in-memory fetcher out again before the base tear-down, so that it does not stay in
    // place for later tests.
    setWebFetcher(nullptr);
    PlayerTest::TearDown();
  }
  std::shared_ptr<WebView> shownView(const Rect& r) {
    auto v = WebView::create();
    v->attach(stage());
    v->setViewPort(r);
    return v;
  }
  void settle() {
    // One pass is not enough: handling a reply can ask for more, such as the target of a redirect
    // or a sheet that a page names. The loop ends when a pass dispatches nothing.
    while (runtime().dispatchPending() > 0) {
    }
  }
  std::shared_ptr<MemoryWeb> web;
};

TEST_F(WebViewTest, PageLaysOutAndDrawsAfterTheTreeInItsRectangle) {
  web->page(std::string(kHost) + "/f.php?a=1&xram=7",
            "<html><head><title>Welcome</title><style>body{margin:0;background:#ff0000}</style></head>"
            "<body><p>広告</p></body></html>");
  auto v = shownView({0, 860, 640, 100});
  Recorder rec(*v);
  ASSERT_TRUE(v->loadURL(std::string(kHost) + "/f.php?a=1&xram=7"));
  // Checked before settle(): the address is the new one as soon as the load starts.
  EXPECT_EQ(v->location(), std::string(kHost) + "/f.php?a=1&xram=7");
  settle();
  EXPECT_THAT(rec.events, ElementsAre("complete"));
  EXPECT_EQ(v->title(), "Welcome");

  sdl::HeadlessBackend out(640, 960);
  out.render(stage());
  EXPECT_EQ(out.pixel(5, 859), 0xFF000000u);  // the cleared stage above
  // The view covers y 860 to 959, so 859 is still stage, while 861 and the point near the lower
  // right corner show the page's red.
  EXPECT_EQ(out.pixel(5, 861), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(635, 958), 0xFFFF0000u);

  // The cached picture is drawn again as it is; a new size draws it anew.
  const BitmapDataPtr first = v->picture();
  // Both the pointer and the version are compared: the first would show a new bitmap, the second a
  // redraw into the same one.
  const uint64_t version = first->version();
  out.render(stage());
  EXPECT_EQ(v->picture(), first);
  EXPECT_EQ(first->version(), version);
  v->setViewPort({0, 860, 320, 100});
  EXPECT_EQ(v->picture()->width(), 320);

  v->detach();
  // With the view detached, the place where the page was red is cleared stage again.
  out.render(stage());
  EXPECT_EQ(out.pixel(5, 861), 0xFF000000u);
}

TEST_F(WebViewTest, AChangedPageChangesTheFrameAnUnchangedOneDoesNot) {
  auto v = shownView({0, 860, 640, 100});
  v->loadString("<title>A</title><body style='background:#00ff00'>a</body>", "http://ads.test/a");
  DrawList before, after;
  before.record(stage(), 1);
  after.record(stage(), 1);
  EXPECT_TRUE(before == after);
  // Nothing else is on the stage, so the single entry is the view's picture.
  EXPECT_EQ(before.size(), 1u);
  v->loadString("<title>B</title><body style='background:#0000ff'>b</body>", "http://ads.test/b");
  after.record(stage(), 1);
  EXPECT_FALSE(before == after);
  before.record(stage(), 1);
  // At y -1000 with a height of 100 the view ends at -900, above the region recorded next, which
  // starts at y 0.
  v->setViewPort({0, -1000, 640, 100});  // hidden as a slot hides: nothing to draw
  after.record(stage(), 1, {-160, 0, 960, 960});
  EXPECT_EQ(after.size(), 0u);
}

TEST_F(WebViewTest, APressInsideAShownViewNeverReachesTheTree) {
  web->page(std::string(kHost) + "/p", "<body>x</body>");
  auto v = shownView({0, 860, 640, 100});
  v->loadURL(std::string(kHost) + "/p");
  settle();
  int downs = 0, ups = 0;
  ListenerGroup l;
  l += stage().addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { ++downs; });
  l += stage().addEventListener(MouseEvent::MOUSE_UP, [&](Event&) { ++ups; });
  // y 900 lies inside the view's 860 to 959, so the press belongs to the view. The release at y
  // 500 is over the bare stage and still must not be heard there.
  stage().pointerDown(100, 900);
  stage().pointerMove(100, 500);  // leaving the view keeps the press the view's
  stage().pointerUp(100, 500);
  EXPECT_EQ(downs + ups, 0);
  stage().pointerDown(100, 500);
  stage().pointerUp(100, 500);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  v->setViewPort({0, -1000, 640, 100});  // hidden the way slots hide
  // The same point as the first press; now that the view has moved away, the stage hears it as its
  // second one.
  stage().pointerDown(100, 900);
  EXPECT_EQ(downs, 2);
}

// The same Shift_JIS bytes are served each time, and only the place that names the charset
// changes: the header, the short meta form, the long meta form, or none. Without a name they are
// read as UTF-8, so the three bytes above 0x7F turn into U+FFFD, and y, [ and W, which are plain
// ASCII, remain.
TEST_F(WebViewTest, CharsetFromHeaderOrMetaBecomesUtf8) {
  const std::string sjisTitle = "\x83\x79\x81\x5B\x83\x57";  // ページ in Shift_JIS
  struct Case {
    std::string contentType, head, expected;
  } cases[] = {
      {"text/html; charset=Shift_JIS", "", "ページ"},
      {"text/html", "<meta charset=\"shift_jis\">", "ページ"},
      {"text/html", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">", "ページ"},
      {"text/html", "", "\xEF\xBF\xBDy\xEF\xBF\xBD[\xEF\xBF\xBDW"},  // not UTF-8: U+FFFD for each bad byte
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case has an address of its own, so no case can be answered with the page of another.
    const std::string url = std::string(kHost) + "/c" + std::to_string(n++);
    web->page(url, "<html><head>" + c.head + "<title>" + sjisTitle + "</title></head></html>", 200, c.contentType);
    auto v = shownView({0, 0, 100, 100});
    v->loadURL(url);
    settle();
    EXPECT_EQ(v->title(), c.expected) << c.contentType << " " << c.head;
  }
}

// Each case serves address `a` in its own way and lists all the events expected. An HTTP error
// status sends only the error, even though the 500 reply has a page with a title. The redirect to
// a file address is refused before listeners are asked, so no "locationChanging" comes first.
TEST_F(WebViewTest, FailuresRedirectsAndRefusals) {
  const std::string a = std::string(kHost) + "/a";
  struct Case {
    std::string name;
    std::function<void()> serve;
    std::vector<std::string> events;
  } cases[] = {
      {"500", [&] { web->page(a, "<title>Welcome</title>", 500); }, {"error HTTP 500"}},
      {"404", [&] { web->page(a, "<title>x</title>", 404); }, {"error HTTP 404"}},
      {"no reply", [&] { web->failure(a, "connection refused"); }, {"error connection refused"}},
      {"over the cap", [&] { web->page(a, std::string(WebView::kPageCap + 1, 'x')); }, {"error over the cap"}},
      {"to file", [&] { web->redirect(a, "file:///etc/passwd"); }, {"error redirect to an address that is not http(s)"}},
      {"relative hop",
       [&] {
         web->redirect(a, "/b?x=1");
         web->page(std::string(kHost) + "/b?x=1", "<title>B</title>");
       },
       {"locationChanging http://ads.test/b?x=1", "locationChange http://ads.test/b?x=1", "complete"}},
  };
  for (auto& c : cases) {
    // All cases share one address, so the previous replies must go before the next case sets its
    // own.
    web->replies.clear();
    c.serve();
    auto v = shownView({0, 0, 100, 100});
    Recorder rec(*v);
    v->loadURL(a);
    settle();
    EXPECT_EQ(rec.events, c.events) << c.name;
  }
}

TEST_F(WebViewTest, FiveRedirectsAreFollowedNotSix) {
  for (int hops : {5, 6}) {
    web->replies.clear();
    // Builds the chain r0 to r1 and so on, with the page at the end. For 5 hops r4 leads to the
    // page r5; for 6 hops r5 is itself a redirect, the sixth, and ends the load with an error.
    for (int i = 0; i < hops; ++i) web->redirect(std::string(kHost) + "/r" + std::to_string(i), "/r" + std::to_string(i + 1));
    web->page(std::string(kHost) + "/r" + std::to_string(hops), "<title>End</title>");
    auto v = shownView({0, 0, 100, 100});
    Recorder rec(*v);
    v->loadURL(std::string(kHost) + "/r0");
    settle();
    // Only the last event counts here, since every redirect followed before it has already sent
    // lines of its own.
    EXPECT_EQ(rec.events.back(), hops == 5 ? "complete" : "error more than 5 redirects") << hops;
    if (hops == 5) {
      EXPECT_EQ(v->location(), std::string(kHost) + "/r5");
    }
  }
}

TEST_F(WebViewTest, StopANewLoadAndACancelledRedirectSendNothingLater) {
  web->page(std::string(kHost) + "/one", "<title>One</title>");
  web->page(std::string(kHost) + "/two", "<title>Two</title>");
  web->redirect(std::string(kHost) + "/hop", "/one");
  auto v = shownView({0, 0, 100, 100});
  Recorder rec(*v);
  // Refused addresses are reported by the return value alone; the check for no events further down
  // covers these two calls as well.
  EXPECT_FALSE(v->loadURL("javascript:alert(1)"));
  EXPECT_FALSE(v->loadURL("file:///etc/passwd"));
  v->loadURL(std::string(kHost) + "/one");
  // Stopped before the reply is dispatched, so nothing may arrive in settle().
  v->stop();
  settle();
  EXPECT_TRUE(rec.events.empty());
  v->loadURL(std::string(kHost) + "/one");
  // The second load takes the place of the first, which leaves one "complete" and the title of the
  // second page.
  v->loadURL(std::string(kHost) + "/two");
  settle();
  EXPECT_THAT(rec.events, ElementsAre("complete"));
  EXPECT_EQ(v->title(), "Two");
  rec.events.clear();
  // From here on the listener refuses the redirect. The hop itself is fetched, but its target
  // never replaces the page, and the view does not stay in the loading state.
  rec.cancel = true;
  v->loadURL(std::string(kHost) + "/hop");
  settle();
  EXPECT_THAT(rec.events, ElementsAre("locationChanging http://ads.test/one"));
  EXPECT_EQ(v->title(), "Two");  // the page shown stays
  EXPECT_FALSE(v->loading());
}

// The page has two links, each 50 high, and a tall block of 400, shown in a view 100 high whose
// top is at stage y 860. A press at y 870 is therefore 10 into the page, on the first link, and
// one at 930 is 70 into it, on the script link.
TEST_F(WebViewTest, TapsFollowLinksDragsScroll) {
  web->page(std::string(kHost) + "/ad?x=1&xram=5",
            "<body style='margin:0'>"
            "<a href='/go?to=shop' style='display:block;height:50px'>shop</a>"
            "<a href='javascript:alert(1)' style='display:block;height:50px'>script</a>"
            "<div style='height:400px'>tall</div></body>");
  web->page(std::string(kHost) + "/go?to=shop", "<title>Shop</title>");
  auto v = shownView({0, 860, 640, 100});
  Recorder rec(*v);
  v->loadURL(std::string(kHost) + "/ad?x=1&xram=5");
  settle();
  rec.events.clear();

  // Cancelled: nothing is asked for and the page stays.
  rec.cancel = true;
  // Counts the requests made so far, to show that the cancelled tap asks for nothing.
  const std::size_t asked = web->asked.size();
  stage().pointerDown(20, 870);
  stage().pointerMove(25, 875);  // under 11 px: still a tap
  stage().pointerUp(25, 875);
  EXPECT_THAT(rec.events, ElementsAre("locationChanging http://ads.test/go?to=shop"));
  EXPECT_EQ(web->asked.size(), asked);
  EXPECT_EQ(v->location(), std::string(kHost) + "/ad?x=1&xram=5");

  // A script link is neither followed nor reported.
  rec.events.clear();
  // Capturing has to start before the tap, because the refusal is written to stderr while the
  // release is handled.
  testing::internal::CaptureStderr();
  stage().pointerDown(20, 930);
  stage().pointerUp(20, 930);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("not http(s)"));
  EXPECT_TRUE(rec.events.empty());

  // A drag scrolls the taller page and follows nothing; the link is then further up.
  stage().pointerDown(20, 950);
  // Moving up by 50 scrolls the page down by 50. The drag begins over the script link, and
  // releasing it must not count as a tap.
  stage().pointerMove(20, 900);
  stage().pointerUp(20, 900);
  EXPECT_EQ(v->scrollY(), 50);
  EXPECT_TRUE(rec.events.empty());

  // Followed: the address changes at once and the page loads inside.
  rec.cancel = false;
  stage().pointerDown(20, 900);
  // A move of 60 down from a scroll position of 50 would give -10; the position stops at 0. The
  // pointer is now just below the view, which still follows the drag.
  stage().pointerMove(20, 960);  // back to the top
  stage().pointerUp(20, 960);
  EXPECT_EQ(v->scrollY(), 0);
  rec.events.clear();
  stage().pointerDown(20, 870);
  stage().pointerUp(20, 870);
  settle();
  EXPECT_THAT(rec.events, ElementsAre("locationChanging http://ads.test/go?to=shop",
                                      "locationChange http://ads.test/go?to=shop", "complete"));
  EXPECT_EQ(v->location(), std::string(kHost) + "/go?to=shop");
  EXPECT_EQ(v->title(), "Shop");
}

// Holds back every reply and lets them go in rounds, so "complete" has to wait for the sheet, the
// sheet it imports and both images. The addresses are asked for in a fixed order, with all sheets
// before the images.
TEST_F(WebViewTest, StyleSheetsAndImagesArriveBeforeComplete) {
  web->page(std::string(kHost) + "/s.css", "@import url(more.css); body{margin:0;background:#0000ff} img{display:block}", 200, "text/css");
  web->page(std::string(kHost) + "/more.css", "div{height:10px}", 200, "text/css");
  web->page(std::string(kHost) + "/g.png", pngBytes(20, 10, 0xFF00FF00), 200, "image/png");
  web->page(std::string(kHost) + "/page",
            "<html><head><link rel='stylesheet' href='s.css'></head><body>"
            "<img src='g.png'><br><img src='missing.png' width='30' height='30'></body></html>");
  web->hold = true;
  auto v = shownView({0, 0, 100, 100});
  Recorder rec(*v);
  v->loadURL(std::string(kHost) + "/page");
  // Five addresses are asked for in all, so five rounds are enough even if each one only uncovers
  // the next.
  for (int round = 0; round < 5; ++round) {
    web->release();
    settle();
  }
  // No reply was set up for missing.png, and still the page completes once and without an error: a
  // picture that fails does not fail the page.
  EXPECT_THAT(rec.events, ElementsAre("complete"));
  EXPECT_THAT(web->asked, ElementsAre("http://ads.test/page", "http://ads.test/s.css", "http://ads.test/more.css",
                                      "http://ads.test/g.png", "http://ads.test/missing.png"));
  const BitmapDataPtr pic = v->picture();
  // With the body's margin at 0 the 20 by 10 image starts in the corner, so (5, 5) is on it and
  // (50, 5) is to the right of it. Both colours depend on the sheet having been applied.
  EXPECT_EQ(pic->getPixel32(5, 5), 0xFF00FF00u);    // the image
  EXPECT_EQ(pic->getPixel32(50, 5), 0xFF0000FFu);   // the sheet's background
}

TEST(WebPageTest, HostileInputParsesLaysOutAndDraws) {
  const std::string deep = std::string(5000, '<') + "div>";
  std::string nested;
  for (int i = 0; i < 5000; ++i) nested += "<div>";
  // The length 6 is given because the text begins with zero bytes, where a plain C string would
  // end.
  for (const std::string& html : {std::string(), std::string("\0\0<<>>", 6), deep, nested,
                                  std::string("<table><tr><td colspan=999999999>x</table>"),
                                  std::string("<style>@media (min-width:1px){*{font-size:99999px}}</style>x")}) {
    WebPage page(html, "http://h/", {});
    page.layout(480, 400);
    BitmapData target(48, 40);
    // The page is laid out for 480 by 400 and drawn into a bitmap of 48 by 40, so drawing has to
    // keep within a much smaller target.
    page.draw(target, 0);
    // Even the empty page reports at least the height it was laid out for. Beyond that, the test
    // asks only that each input gets through all the steps.
    EXPECT_GE(page.contentHeight(), 400);
  }
}

TEST(WebPageTest, ImagesDecodeFromPngJpegAndGifBytesOnly) {
  const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x00\x00\x00\x00\x00,"
                        "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                        43);
  std::string jpeg;
  {
    TempDir dir;
    const std::string path = (dir.path() / "p.jpg").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    // JPEG is lossy, so the decoded colour would not be exact; the table below compares only the
    // width of 8.
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
    SDL_FreeSurface(s);
    // The bytes are read into memory inside this block, before the temporary directory goes out of
    // scope.
    std::ifstream in(path, std::ios::binary);
    jpeg.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string huge = pngBytes(2, 2, 0xFF000000);
  // In a PNG the width starts at byte 16, highest byte first, after the 8-byte signature and the
  // length and type of the first chunk. A width of 2 thus becomes 0x7F000002, or 2130706434, and
  // must be refused instead of allocated.
  huge[16] = 0x7F;  // the header claims a picture two billion pixels wide
  struct Case {
    const char* name;
    std::string bytes;
    int width;
  } cases[] = {{"png", pngBytes(3, 2, 0xFF00FF00), 3}, {"jpeg", jpeg, 8}, {"gif", gif, 1},
               {"text", "<html>", 0}, {"huge", huge, 0}, {"empty", "", 0}};
  for (const Case& c : cases) {
    const BitmapDataPtr b = BitmapData::decodeImage(c.bytes.data(), c.bytes.size());
    // A null result counts as width 0, which is what text, the huge picture and empty input have
    // to give.
    EXPECT_EQ(b ? b->width() : 0, c.width) << c.name;
  }
}

TEST(WebPageTest, AddressesResolveAgainstThePage) {
  // A relative address replaces the last part of the page's path and drops its query; one with a
  // leading slash keeps only the host, and a full address is taken as it is.
  EXPECT_EQ(resolveWebAddress("http://h/ad/dov/x.php?a=1&xram=3", "y.php?b=2"), "http://h/ad/dov/y.php?b=2");
  EXPECT_EQ(resolveWebAddress("http://h/ad/x.php", "/top"), "http://h/top");
  EXPECT_EQ(resolveWebAddress("http://h/ad/x.php", "https://other.test/p"), "https://other.test/p");
}

}  // namespace
