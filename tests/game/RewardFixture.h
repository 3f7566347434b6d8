#pragma once

// The room's reward popups on the shipped data files (the men's reward lines), over a video
// network the test scripts.

#include "RoomFixture.h"
#include "core/BitmapDataMaster.h"
#include "core/MyClickManager.h"
#include "game/rewardPop.h"
#include "game/rewardPresent.h"
#include "platform/RewardedVideo.h"

// A network with a video ready or not, whose plays the test ends.
class FakeVideoNetwork : public pf::RewardedVideoNetwork {
 public:
  bool isAdAvailable() override { return ready; }
  bool play(const pf::VideoPlayConfig&) override {
    ++plays;
    return starts;
  }
  // The viewer watched it all, and it ended.
  void watched() {
    deliver(std::make_shared<pf::VideoViewedEvent>(VIEWED, 30, 30));
    deliver(std::make_shared<pf::VideoFinishedEvent>(FINISHED, false));
  }
  bool ready = true;
  bool starts = true;
  int plays = 0;
};

class RewardTest : public RoomTest {
 protected:
  void beforeStart() override {
    pf::setPackageRoot(ROOMMATE_SOURCE_DIR);
    pf::RewardedVideoNetwork::setFactory([this](const std::vector<std::string>&) { return network; });
  }

  // A fresh room with nothing over it (no rectangle-ad layer).
  void enterRoom() {
    main->interAdFlg = 0;
    enter();
  }
  // The room's reward popup, opened by its button.
  rewardPop& openPop() {
    tapPath("header._reward");
    if (!room().reward_pop) throw std::logic_error("the reward button opened nothing");
    return *room().reward_pop;
  }
  // Greyed buttons rest at brightness -0.3: 70 % of their colours.
  static bool greyed(const pf::DisplayObject& button) {
    return std::abs(button.colorTransform().redMultiplier - 0.7) < 1e-9;
  }
  static const pf::BitmapDataPtr& shown(const RewardMan& man) { return man.picture()->bitmapData(); }
  pf::BitmapDataPtr rewardChar(int type, int stage) { return main->bitmapDataMaster->getRewardChar(type, stage); }
  // Frames until the popup's timeline stops (it holds at 15 or hides at 29), at most 40.
  void untilStopped(pf::MovieClip& clip) {
    for (int i = 0; i < 40 && clip.isPlaying(); ++i) frames(1);
  }
  // The network's reports arrive between frames.
  void settle() { pf::runtime().dispatchPending(); }

  std::shared_ptr<FakeVideoNetwork> network = std::make_shared<FakeVideoNetwork>();
};
