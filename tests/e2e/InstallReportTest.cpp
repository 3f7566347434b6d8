// The install report of the whole program against a loopback app service.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "AppService.h"
#include "app/wiring/AppServices.h"
#include "core/MyFileObject.h"
#include "platform/Amf3.h"
#include "platform/Device.h"
#include "platform/LifeCycle.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TempDir.h"
#include "platform/URLLoader.h"

namespace {

const std::string kInstall = "/install/dov_install.php";

class InstallReport : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::runtime().resetForTest();
    pf::runtime().setClock(clock);
    pf::lifeCycle().resetForTest();
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
    pf::URLLoader::resetForTest();
    ASSERT_GT(service.start(), 0);
  }
  void TearDown() override {
    stopProgram();
    MyFileObject::resetForTest(nullptr);
    pf::URLLoader::resetForTest();
    service.stop();
    pf::lifeCycle().resetForTest();
    pf::runtime().resetForTest();
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
  }
  // A start of the program over the same save folder, its app-service host set to `host`.
  void startProgram(const std::string& host) {
    stopProgram();
    files = std::make_shared<pf::PrivateFiles>(dir.path(), pf::postToRuntime());
    MyFileObject::resetForTest(files);
    Main::Services s = appServices();
    s.domain = host;
    main = std::make_shared<Main>(std::move(s));
    pf::runtime().stage().addChild(main);
  }
  void stopProgram() {
    if (!main) return;
    main->so->flushNow();
    main.reset();
    Main::resetForTest();
    if (files) files->waitIdle();
    pf::runtime().dispatchPending();
  }
  // Every reply is in and handled, and a frame has written what was flushed.
  void settle(int graceMs = 5000) {
    pf::waitForReplies(graceMs);
    pf::runtime().dispatchPending();
    for (int i = 0; i < 3; ++i) {  // a flush queued behind a running write starts from a frame
      files->waitIdle();
      pf::runtime().dispatchPending();
      clock->advance(41);
      pf::runtime().step();
    }
    files->waitIdle();
    pf::runtime().dispatchPending();
  }
  // No program has run in the save folder yet.
  void firstStart() {
    stopProgram();
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(f.path());
  }
  int installOnDisk() {
    auto r = files->read("dov_prim");
    if (r.status != pf::PrivateFiles::ReadResult::Status::Ok) return -1;
    return pf::amf3::decode(r.bytes).value["install"].toInt();
  }

  std::shared_ptr<pf::ManualClock> clock = std::make_shared<pf::ManualClock>();
  TempDir dir;
  std::shared_ptr<pf::PrivateFiles> files;
  appservice::AppService service;
  std::shared_ptr<Main> main;
};

TEST_F(InstallReport, TheFirstStartReportsOnceAndAReportThatCompletedIsNotSentAgain) {
  struct Case {
    pf::DeviceFacts device;
    std::string os;
  } cases[] = {{pf::DeviceFacts::desktopDefaults(), "2"}, {{"iOS", "iPhone OS 17", 1170, 2532, false}, "1"}};
  for (const auto& c : cases) {
    pf::setDevice(c.device);
    firstStart();
    const std::size_t before = service.requestsTo(kInstall).size();
    startProgram(service.host());
    settle();
    const auto sent = service.requestsTo(kInstall);
    ASSERT_EQ(sent.size(), before + 1) << c.device.manufacturer;
    const auto& r = sent.back();
    EXPECT_EQ(r.params.size(), 2u) << r.query;
    EXPECT_EQ(r.query.rfind("ram=", 0), 0u) << r.query;
    const int ram = std::stoi(r.param("ram"));
    EXPECT_TRUE(ram >= 1 && ram <= 99999) << r.query;
    EXPECT_EQ(r.param("os"), c.os);
    EXPECT_EQ(main->so->data["install"].toInt(), 1);
    EXPECT_EQ(installOnDisk(), 1);
    // The next start sends nothing.
    startProgram(service.host());
    settle();
    EXPECT_EQ(service.requestsTo(kInstall).size(), before + 1);
  }
}

TEST_F(InstallReport, AReportThatFailsChangesNothingAndTheNextStartReportsAnew) {
  appservice::Reply missing, broken, slow;
  missing.status = 404;
  broken.status = 500;
  slow.holdMs = 25'000;
  struct Case {
    const char* what;
    std::optional<appservice::Reply> reply;  // none: the host refuses connections
  } cases[] = {{"refused", std::nullopt}, {"404", missing}, {"500", broken}, {"held 25 s", slow}};
  for (const auto& c : cases) {
    firstStart();
    service.clearScripts();
    if (c.reply) service.script(kInstall, *c.reply);
    const std::string host = c.reply ? service.host() : "127.0.0.1:" + std::to_string(appservice::closedPort());
    startProgram(host);
    const bool held = c.reply && c.reply->holdMs > 0;
    settle(held ? 50 : 5000);
    if (held) {  // still held: the exchange limit ends it on the run clock
      clock->advance(pf::URLLoader::kExchangeMillis);
      settle(50);
    }
    EXPECT_EQ(main->so->data["install"].toInt(), 0) << c.what;
    EXPECT_EQ(installOnDisk(), 0) << c.what;  // the first-run defaults are on disk, the report is not
    // The next start reports again, with a new number.
    service.clearScripts();
    const std::size_t before = service.requestsTo(kInstall).size();
    startProgram(service.host());
    settle();
    EXPECT_EQ(service.requestsTo(kInstall).size(), before + 1) << c.what;
    EXPECT_EQ(main->so->data["install"].toInt(), 1) << c.what;
  }
}

}  // namespace
