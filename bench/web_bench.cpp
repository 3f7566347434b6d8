// A web view's page from its replies to the drawn picture: a 16 KiB page with one style sheet
// and two images, served from memory, laid out and drawn at the footer's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Runtime.h"
#include "platform/WebView.h"

namespace {

// Replies held until released, so that the measured part starts at the first reply.
class HeldWeb : public pf::WebFetcher {
 public:
  std::shared_ptr<void> fetch(const std::string& url, std::size_t, std::function<void(pf::WebReply)> done) override {
    auto handle = std::make_shared<int>(0);
    pf::WebReply r = replies.count(url) ? replies[url] : pf::WebReply{404, "", "", "", ""};
    urls.push_back(url);
    held.push_back([alive = std::weak_ptr<void>(handle), done = std::move(done), r] {
      if (alive.lock()) done(r);
    });
    return handle;
  }
  // Runs every reply, and those the replies ask for, until none is left.
  void answerAll() {
    while (!held.empty()) answerOne();
  }
  // The oldest reply.
  void answerOne() {
    auto next = std::move(held.front());
    held.erase(held.begin());
    urls.erase(urls.begin());
    next();
  }
  std::map<std::string, pf::WebReply> replies;
  std::vector<std::function<void()>> held;
  std::vector<std::string> urls;  // of the held replies
};

std::string pngOf(int w, int h, uint32_t argb) {
  pf::BitmapData b(w, h, argb);
  for (int y = 0; y < h; ++y) b.setPixel32(y % w, y, 0xFF000000);
  const std::string path = "/tmp/roommate-web-bench-" + std::to_string(w) + ".png";
  b.savePng(path);
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::remove(path.c_str());
  return bytes;
}

std::string page16k() {
  std::string html = "<html><head><meta charset='utf-8'><title>Welcome</title>"
                     "<link rel='stylesheet' href='/s.css'></head><body>"
                     "<img src='/a.png' width='120' height='90'><img src='/b.png'><ul>";
  for (int i = 0; html.size() < 16 * 1024 - 200; ++i) {
    html += "<li class='item'><a href='/go?i=" + std::to_string(i) + "'>おすすめのアプリ " + std::to_string(i) +
            "</a> <span>無料で遊べる恋愛ゲーム</span></li>";
  }
  return html + "</ul><p class='note'>広告</p></body></html>";
}

// The page, its sheet and its two images served from memory to a view at the footer's place.
std::pair<std::shared_ptr<HeldWeb>, std::shared_ptr<pf::WebView>> footerServedFromMemory() {
  pf::runtime().resetForTest();
  auto web = std::make_shared<HeldWeb>();
  web->replies["http://h/page"] = {200, "text/html; charset=utf-8", "", page16k(), ""};
  web->replies["http://h/s.css"] = {200, "text/css", "",
                                    "body{margin:0;background:#fff8e1;font-size:14px} .item{padding:2px 4px;"
                                    "border-bottom:1px solid #ccc} a{color:#c2185b} img{display:block}",
                                    ""};
  web->replies["http://h/a.png"] = {200, "image/png", "", pngOf(120, 90, 0xFF4488CC), ""};
  web->replies["http://h/b.png"] = {200, "image/png", "", pngOf(64, 64, 0xFFCC8844), ""};
  pf::setWebFetcher(web);
  auto view = pf::WebView::create();
  view->attach(pf::runtime().stage());
  view->setViewPort({0, 860, 640, 100});
  return {web, view};
}

void BM_PageRepliesToPicture(benchmark::State& state) {
  auto [web, view] = footerServedFromMemory();
  for (auto _ : state) {
    state.PauseTiming();
    view->loadURL("http://h/page");
    state.ResumeTiming();
    web->answerAll();
    benchmark::DoNotOptimize(view->picture());
  }
  pf::setWebFetcher(nullptr);
  pf::runtime().resetForTest();
}
BENCHMARK(BM_PageRepliesToPicture)->Unit(benchmark::kMillisecond);

// Only the last reply (the second image) to the drawn picture.
void BM_LastReplyToPicture(benchmark::State& state) {
  auto [web, view] = footerServedFromMemory();
  for (auto _ : state) {
    state.PauseTiming();
    view->loadURL("http://h/page");
    while (!web->held.empty() && !(web->held.size() == 1 && web->urls.front() == "http://h/b.png")) web->answerOne();
    state.ResumeTiming();
    web->answerAll();
    benchmark::DoNotOptimize(view->picture());
  }
  pf::setWebFetcher(nullptr);
  pf::runtime().resetForTest();
}
BENCHMARK(BM_LastReplyToPicture)->Unit(benchmark::kMillisecond);

}  // namespace
