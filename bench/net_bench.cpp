// The HTTP loader against the loopback app service (load to complete, on the main thread), and
// the desktop share with the browser replaced (message, encoding, share page; no PNG).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AppService.h"
#include "platform/Bitmap.h"
#include "platform/Browser.h"
#include "platform/Device.h"
#include "platform/Runtime.h"
#include "platform/URLLoader.h"
#include "services/MyTweet.h"

namespace {

void BM_LoopbackGetLoadToComplete(benchmark::State& state) {
  pf::runtime().resetForTest();
  appservice::AppService service;
  if (service.start() == 0) {
    state.SkipWithError("cannot listen on the loopback interface");
    return;
  }
  auto loader = std::make_shared<pf::URLLoader>();
  bool done = false;
  // Registered once for every pass; an I/O error sets the same flag as completion, so a failed
  // load also ends the wait and its time counts as a sample.
  loader->addEventListener(pf::Event::COMPLETE, [&](pf::Event&) { done = true; }).release();
  loader->addEventListener(pf::IOErrorEvent::IO_ERROR, [&](pf::Event&) { done = true; }).release();
  const pf::URLRequest request(pf::hostUrl(service.host(), "/api_v1/ad_ng_list.php?xram=1"));
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Cleared before the load, or the flag left by the previous pass would end the wait at once.
    done = false;
    loader->load(request);
    while (!done) {
      pf::waitForReplies(1000);
      pf::runtime().dispatchPending();
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // The indices below need sorted samples: with 10 of them the median reads ms[5] and the 90th
  // percentile ms[9].
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
  loader.reset();
  service.stop();
}
// Wall-clock time, because a pass is partly spent waiting for the reply, which CPU time would
// miss.
BENCHMARK(BM_LoopbackGetLoadToComplete)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_DesktopShareImage(benchmark::State& state) {
  pf::setDevice(pf::DeviceFacts::desktopDefaults());
  std::size_t opened = 0;
  pf::setUrlOpener([&](const std::string&) {
    ++opened;
    return true;
  });
  MyTweet tw("127.0.0.1:8765", "ルームメイト日和", "dov");
  auto picture = std::make_shared<pf::BitmapData>(640, 960, 0xFFFFFFFF);
  for (auto _ : state) tw._send_for_image("彼の一言、今日もありがとう。", picture);
  // Each pass must open exactly one page, so 500 passes need a count of 500.
  if (opened != static_cast<std::size_t>(state.iterations())) state.SkipWithError("the share page was not opened");
  // The opener holds a reference to the local counter, so it has to be replaced before this
  // function returns.
  pf::setUrlOpener(nullptr);
}
BENCHMARK(BM_DesktopShareImage)->Unit(benchmark::kMicrosecond);

}  // namespace
