#pragma once


#include "AppService.h"
#include "core/SpineFixture.h"
#include "platform/Extension.h"
#include "platform/RemoteNotifier.h"
#include "platform/URLLoader.h"

// The core's test spine with an app service on the loopback interface and a clean network,
// notifier and extension state.
class NetTest : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    pf::URLLoader::resetForTest();
    pf::RemoteNotifier::resetForTest();
    pf::ExtensionContext::setFactory(nullptr);
    ASSERT_GT(service.start(), 0);
  }
  void TearDown() override {
    pf::URLLoader::resetForTest();
    pf::RemoteNotifier::resetForTest();
    pf::ExtensionContext::setFactory(nullptr);
    service.stop();
    SpineTest::TearDown();
  }
  // Every reply that is on its way is in and handled.
  void settle(int graceMs = 5000) {
    pf::waitForReplies(graceMs);
    pf::runtime().dispatchPending();
  }
  // The run clock moved to `ms`; what is due then runs.
  void at(int64_t ms) {
    clock->advance(ms - clock->runMillis());
    pf::runtime().dispatchPending();
  }

  appservice::AppService service;
};
