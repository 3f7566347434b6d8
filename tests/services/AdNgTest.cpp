/*
 * Runs AD_NG against the loopback service and checks how a reply becomes the list, when a failed
 * attempt is repeated and that nothing reaches the disk. A test scripts replies for kList and
 * builds an AD_NG, which asks from its constructor; settle() then brings the reply in, and
 * get_ng_list() shows the result. The list store is shared through MyFileObject, so tests with
 * their own cases empty it before each loader.
 */
#include <filesystem>
#include <iostream>
#include <sstream>

#include "NetFixture.h"
#include "services/AD_NG.h"

namespace {

const std::string kList = "/api_v1/ad_ng_list.php";

using List = std::vector<std::string>;

class AdNgTest : public NetTest {
 protected:
  // A fresh list store, as at a start of the program.
  void freshStore() { MyFileObject::getLocal("ng_ad_string")->data = pf::Value::object(); }
  appservice::Reply reply(int status, std::string body) {
    appservice::Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    return r;
  }
};

TEST_F(AdNgTest, TheListIsTheTrimmedReplySplitAtCarriageReturnLineFeed) {
  start();
  // A blank line between entries stays as an empty entry, while a reply of nothing but blanks
  // gives an empty list. In the last case the leading space goes but the tab behind it stays.
  struct Case {
    std::string body;
    List expected;
  } cases[] = {
      {"a\r\nb\r\n  ", {"a", "b"}},
      {"a\nb", {"a\nb"}},
      {"\r\n  \r\n", {}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {" \tx\r\n", {"\tx"}},
  };
  for (const auto& c : cases) {
    freshStore();
    service.script(kList, reply(200, c.body));
    AD_NG ng(service.host(), *main);
    EXPECT_TRUE(ng.get_ng_list().empty());  // nothing before the reply
    settle();
    EXPECT_EQ(ng.get_ng_list(), c.expected) << c.body;
  }
  // One GET per list, with the cache-buster as its only query.
  const auto sent = service.requestsTo(kList);
  ASSERT_EQ(sent.size(), std::size(cases));
  for (const auto& r : sent) {
    ASSERT_EQ(r.params.size(), 1u) << r.query;
    const int xram = std::stoi(r.param("xram"));
    EXPECT_TRUE(xram >= 1 && xram <= 1000) << r.query;
  }
}

TEST_F(AdNgTest, AnErrorStatusOrAPageIsNoListAndIsTriedAgain) {
  start();
  freshStore();
  // One reply per attempt: the 404 at 0 s, the page at 15 s, the list at 30 s. The page has status
  // 200, so the status alone cannot reject it.
  service.scriptNext(kList, {reply(404, "a"), reply(200, "<html><title>Portal</title></html>\r\n"), reply(200, "x")});
  std::ostringstream err;
  std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
  AD_NG ng(service.host(), *main);
  settle();
  EXPECT_TRUE(ng.get_ng_list().empty());
  at(15'000);
  settle();
  EXPECT_TRUE(ng.get_ng_list().empty());
  at(30'000);
  settle();
  std::cerr.rdbuf(old);
  EXPECT_EQ(ng.get_ng_list(), (List{"x"}));
  EXPECT_EQ(service.requestsTo(kList).size(), 3u);
  EXPECT_NE(err.str().find("ad_ng: the exception list came as a page"), std::string::npos) << err.str();
}

TEST_F(AdNgTest, AttemptsFollowTheTimeOutAndTheRetryTicks) {
  start();
  appservice::Reply silent;
  silent.holdMs = 120'000;
  service.script(kList, silent);
  // A refused connection fails at once, so attempts follow every 15 s from 0. A silent host delays
  // the first retry to 25 s, but the later ones again come at steps of 15, not 25.
  struct Case {
    const char* host;
    std::vector<int> attempts;  // run-clock seconds
  } cases[] = {
      {"silent", {0, 25, 40, 55, 70}},
      {"refusing", {0, 15, 30, 45, 60}},
      {"answering", {0}},
  };
  for (const auto& c : cases) {
    freshStore();
    clock->setRun(0);
    const std::string name = c.host;
    const std::string host = name == "refusing" ? "127.0.0.1:" + std::to_string(appservice::closedPort())
                                                : service.host();
    if (name == "answering") service.script(kList, reply(200, "a"));
    AD_NG ng(host, *main);
    // The constructor has already made the first attempt, hence the 0. Later ones are noticed by a
    // changed loader pointer.
    std::vector<int> seen{0};
    pf::URLLoader* last = ng.myLoader.get();
    for (int s = 0; s <= 72; ++s) {
      at(s * 1000);
      if (name != "silent") settle();
      if (ng.myLoader.get() != last) {
        seen.push_back(s);
        last = ng.myLoader.get();
      }
    }
    EXPECT_EQ(seen, c.attempts) << name;
    if (name == "answering") {
      EXPECT_EQ(ng.get_ng_list(), (List{"a"}));
    }
  }
}

TEST_F(AdNgTest, TheListStoreIsNeverWritten) {
  start();
  service.script(kList, reply(200, "a\r\nb"));
  AD_NG ng(service.host(), *main);
  settle();
  ASSERT_EQ(ng.get_ng_list(), (List{"a", "b"}));
  frames(30);
  send(Main::EXITING);
  // Queued writes must be done before the directory is read, or a late file would be missed.
  files->waitIdle();
  for (const auto& f : std::filesystem::directory_iterator(dir->path())) {
    EXPECT_EQ(f.path().filename().string().rfind("ng_ad_string", 0), std::string::npos) << f.path();
  }
}

}  // namespace
