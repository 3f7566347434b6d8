/*
 * Runs the HTTP loader against a local AppService and checks the exact sequence of events that a
 * load sends. The fixture puts a manual clock into the runtime and starts the service; a test
 * scripts a reply for a path, passes a request to fetch(), and compares the returned strings with
 * the expected ones. fetch() waits for the replies and then dispatches, and only after both steps
 * are the events and the body looked at. Tests that close a load or move the clock in the middle
 * of one do these steps by hand on a loader from loader().
 */
#include "platform/URLLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "AppService.h"
#include "platform/Clock.h"
#include "Fixture.h"

namespace {

class LoaderTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    pf::runtime().setClock(clock);
    pf::URLLoader::resetForTest();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a service
    // that did not start.
    ASSERT_GT(service.start(), 0);
  }
  void TearDown() override {
    // Tear-down goes backwards through the set-up: the loader is reset while the service is still
    // up, and the base fixture goes last.
    pf::URLLoader::resetForTest();
    service.stop();
    PlayerTest::TearDown();
  }
  // A loader that records its events as "status 200", "complete", "ioError", "securityError".
  std::shared_ptr<pf::URLLoader> loader(std::vector<std::string>& into) {
    // The listeners keep a reference to `into`, so the vector has to outlive every event the
    // loader can send. Callers therefore declare the vector before the loader.
    auto l = std::make_shared<pf::URLLoader>();
    l->on<pf::HTTPStatusEvent>(pf::HTTPStatusEvent::HTTP_STATUS, [&into](pf::HTTPStatusEvent& e) {
       into.push_back("status " + std::to_string(e.status));
     }).release();
    l->addEventListener(pf::Event::COMPLETE, [&into](pf::Event&) { into.push_back("complete"); }).release();
    l->addEventListener(pf::IOErrorEvent::IO_ERROR, [&into](pf::Event&) { into.push_back("ioError"); }).release();
    l->addEventListener(pf::SecurityErrorEvent::SECURITY_ERROR, [&into](pf::Event&) { into.push_back("securityError"); })
        .release();
    return l;
  }
  std::string url(const std::string& path) { return pf::hostUrl(service.host(), path); }
  // What one load of `address` sends, once every reply is in.
  std::vector<std::string> fetch(pf::URLRequest request, std::string* body = nullptr) {
    std::vector<std::string> events;
    auto l = loader(events);
    l->load(request);
    // The count of requests still waiting is not looked at here; a reply that is late shows up as
    // events missing from the result.
    pf::waitForReplies(5000);
    pf::runtime().dispatchPending();
    if (body) *body = l->data;
    return events;
  }

  // Time stands still until a test advances it, so real waiting in a test never uses up the
  // exchange limit.
  std::shared_ptr<pf::ManualClock> clock = std::make_shared<pf::ManualClock>(1'700'000'000'000, 0);
  appservice::AppService service;
};

using Events = std::vector<std::string>;

TEST_F(LoaderTest, TheOutcomeFollowsTheReply) {
  appservice::Reply big;
  // 300 KiB lies between the two caps used below: it is refused under the default cap and accepted
  // under 512 KiB.
  big.body = std::string(300 * 1024, 'x');
  appservice::Reply redirect5, redirect6, toFile;
  redirect5.redirects = 5;
  redirect6.redirects = 6;
  toFile.location = "file:///etc/passwd";
  appservice::Reply missing, broken;
  missing.status = 404;
  broken.status = 500;
  service.script("/big", big);
  // 300 KiB in 64 KiB pieces is four full ones and a rest of 44 KiB. With no length announced, the
  // cap can only be noticed while the body comes in.
  appservice::Reply dripped = big;  // in pieces, without a length
  dripped.dripBytes = 64 * 1024;
  service.script("/drip", dripped);
  service.script("/r5", redirect5);
  service.script("/r6", redirect6);
  service.script("/file", toFile);
  service.script("/404", missing);
  service.script("/500", broken);

  struct Case {
    std::string address;
    std::size_t cap;
    Events expected;
  } cases[] = {
      {url("/api_v1/review.php"), pf::URLRequest::kDefaultMaxBytes, {"status 200", "complete"}},
      {url("/404"), pf::URLRequest::kDefaultMaxBytes, {"status 404", "ioError"}},
      {url("/500"), pf::URLRequest::kDefaultMaxBytes, {"status 500", "ioError"}},
      {url("/r5"), pf::URLRequest::kDefaultMaxBytes, {"status 200", "complete"}},
      {url("/r6"), pf::URLRequest::kDefaultMaxBytes, {"ioError"}},
      {url("/file"), pf::URLRequest::kDefaultMaxBytes, {"securityError"}},
      {"ftp://" + service.host() + "/x", pf::URLRequest::kDefaultMaxBytes, {"securityError"}},
      {"http://127.0.0.1:" + std::to_string(appservice::closedPort()) + "/x", pf::URLRequest::kDefaultMaxBytes, {"ioError"}},
      {url("/big"), pf::URLRequest::kDefaultMaxBytes, {"ioError"}},
      {url("/big"), 512 * 1024, {"status 200", "complete"}},
      {url("/drip"), pf::URLRequest::kDefaultMaxBytes, {"ioError"}},
      {url("/drip"), 512 * 1024, {"status 200", "complete"}},
  };
  for (const auto& c : cases) {
    pf::URLRequest r(c.address);
    r.maxBytes = c.cap;
    // A refused load sends its error alone: neither the sixth redirect nor a body over the cap is
    // preceded by a status event, while a 404 or 500 reports its status first.
    EXPECT_EQ(fetch(r), c.expected) << c.address << " cap " << c.cap;
  }
  // Five redirects and the final answer make six requests to the same path.
  EXPECT_EQ(service.requestsTo("/r5").size(), 6u);
}

TEST_F(LoaderTest, VariablesArePercentEncodedAndTheBodyArrives) {
  pf::URLRequest r(url("/api_v1/tw_common.php"));
  r.data.set("in_msg", "<a b+c/é~>");
  r.data.set("n", "1");
  std::string body;
  EXPECT_EQ(fetch(r, &body), (Events{"status 200", "complete"}));
  ASSERT_EQ(service.requests().size(), 1u);
  // A space becomes %20 and not a plus, a real plus becomes %2B, é is written as its two UTF-8
  // bytes, and ~ stays as it is. The variables keep the order in which they were set.
  EXPECT_EQ(service.requests()[0].query, "in_msg=%3Ca%20b%2Bc%2F%C3%A9~%3E&n=1");
  // The service sends the message back with its angle brackets escaped for HTML, so finding it
  // shows that the text was decoded to what was set and that the body reached the loader's data.
  EXPECT_NE(body.find("&lt;a b+c/é~&gt;"), std::string::npos) << body;
}

TEST_F(LoaderTest, AClosedLoadSendsNothingLater) {
  appservice::Reply slow;
  slow.holdMs = 50;
  service.script("/slow", slow);
  Events first, second;
  auto a = loader(first);
  auto b = loader(second);
  a->load(pf::URLRequest(url("/slow")));
  // Closed before anything is dispatched, so the reply to this request must find no one to tell.
  a->close();
  b->load(pf::URLRequest(url("/slow")));  // answers no sooner than the first would have
  pf::waitForReplies(5000);
  pf::runtime().dispatchPending();
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (Events{"status 200", "complete"}));
}

TEST_F(LoaderTest, TheExchangeLimitRunsOnTheRunClock) {
  appservice::Reply held;
  held.holdMs = 60'000;
  service.script("/held", held);
  Events events;
  auto l = loader(events);
  l->load(pf::URLRequest(url("/held")));
  EXPECT_EQ(pf::waitForReplies(30), 1);  // the grace passed: one request still waits
  // One millisecond short of the limit nothing may be sent; the next single millisecond ends the
  // load. The service would hold the reply for 60 seconds of real time, so the error can only come
  // from the clock.
  clock->advance(pf::URLLoader::kExchangeMillis - 1);
  pf::runtime().dispatchPending();
  EXPECT_TRUE(events.empty());
  clock->advance(1);
  pf::runtime().dispatchPending();
  EXPECT_EQ(events, (Events{"ioError"}));
  EXPECT_FALSE(l->loading());
}

TEST_F(LoaderTest, FailuresNameHostAndPathButNeverTheQuery) {
  std::ostringstream err;
  std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
  fetch(pf::URLRequest(url("/missing?token=secret123")));
  // The old buffer goes back before the checks, because std::cerr must not be left pointing into
  // `err` once the test returns.
  std::cerr.rdbuf(old);
  const std::string lines = err.str();
  EXPECT_NE(lines.find(service.host() + "/missing: HTTP 404"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("secret123"), std::string::npos) << lines;
  // One line feed means that one failure writes one line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
}

TEST_F(LoaderTest, LoopbackBypassesAProxy) {
  ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(appservice::closedPort())).c_str(), 1);
  // The proxy address is a port nobody listens on, so a request sent through it would end in
  // ioError. The variable belongs to the whole process and is removed before the result is
  // checked.
  const Events got = fetch(pf::URLRequest(url("/fw-dov")));
  ::unsetenv("http_proxy");
  EXPECT_EQ(got, (Events{"status 200", "complete"}));
}

TEST(HostUrl, PlainHttpUnlessTheSettingNamesItsScheme) {
  EXPECT_EQ(pf::hostUrl("127.0.0.1:8765", "/install/x.php"), "http://127.0.0.1:8765/install/x.php");
  EXPECT_EQ(pf::hostUrl("https://push.example.org", "/APN/regist.php"), "https://push.example.org/APN/regist.php");
}

}  // namespace
