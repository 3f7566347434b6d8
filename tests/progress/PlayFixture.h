#pragma once

// The play-through screens on the real application object: the hub's fakes from the hub
// tests, with the screens of this layer made for real where a test asks for them.

#include <memory>
#include <string>
#include <vector>

#include "game/HubFixture.h"

class PlayTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    main->myTW = tweet;
  }
  // The scene classes the scene controller has built so far (the probes of the fixture).
  bool built(const std::string& scene) { return log().has(scene + ".new"); }

  std::shared_ptr<RecordingTweet> tweet = std::make_shared<RecordingTweet>();
};
