#pragma once

// The evolution effect on the real application object, shown by the small conversation player
// of EvolutionPlayer.h.

#include <memory>
#include <string>
#include <vector>

#include "core/BitmapDataMaster.h"
#include "EvolutionPlayer.h"
#include "game/HubFixture.h"
#include "progress/EvolutionEdge.h"
#include "progress/EvolutionNode.h"
#include "progress/kaihouHenka.h"
#include "progress/sinkaEffect.h"
#include "progress/sinkaEffectKohan.h"
#include "progress/sinkaEffectZenhan.h"
#include "progress/tukaHenka.h"

class EvolutionTest : public HubTest {
 protected:
  static constexpr int kType = 2;

  void SetUp() override {
    HubTest::SetUp();
    data()["humanType"] = kType;
    data()["sugataArray"][kType][1] = 1;
    hub = std::make_shared<GameScene>();
    conversation = std::make_shared<Conversation>(hub.get());
    main->addChild(conversation);
    conversation->setUp(*main->myClickManager);
  }
  void TearDown() override {
    conversation.reset();
    HubTest::TearDown();
  }

  // The look of the stage obtained, as the hub's evolution step marks it; `firstTime` is the
  // hub's answer to whether that happened in this evolution.
  void reached(int stage, bool firstTime) {
    data()["sugataArray"][kType][stage] = 1;
    hub->konkaiNew = firstTime;
  }

  // Display frames as the frame driver runs them: none while the frame rate is 0.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock->advance(41);
      if (pf::runtime().frameRate() > 0) pf::runtime().step();
    }
  }
  // Steps until the effect has started its view (the frame of `_start_anim`).
  void stepToStart() {
    for (int i = 0; i < 40 && conversation->effect->stat != 3; ++i) step();
    ASSERT_EQ(conversation->effect->stat, 3);
  }

  sinkaEffect& open(int from, int to) { return conversation->open(from, to); }
  sinkaEffect& effect() { return *conversation->effect; }
  sinkaEffectZenhan& zenhan() { return *effect().zenhanMC; }
  sinkaEffectKohan& kohan() { return *effect().kouhanMC; }

  pf::BitmapDataPtr car(int type, int stage) { return main->bitmapDataMaster->getCar(type, stage); }
  static pf::BitmapDataPtr pictureOf(const EvolutionNode& node) {
    return node.hitoBmp ? node.hitoBmp->bitmapData() : nullptr;
  }
  static pf::BitmapDataPtr pictureOf(const EvolutionEdge& edge) {
    return edge.senBmp ? edge.senBmp->bitmapData() : nullptr;
  }
  // A clip that a cue has just started: playing, on the frame it was started from.
  static bool startedNow(const pf::MovieClip& clip, int from = 1) {
    return clip.isPlaying() && clip.currentFrame() == from;
  }

  std::shared_ptr<Conversation> conversation;
};
