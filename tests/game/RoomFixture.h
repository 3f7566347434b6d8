#pragma once

// The room inside a hub on the real application object (HubFixture's recording parts above it),
// with a man chosen and the opening done.

#include "HubFixture.h"
#include "core/Tables.h"
#include "game/HeyaScene.h"
#include "game/IkemenBase.h"
#include "game/kareNameTag.h"
#include "game/replayEndPop.h"
#include "game/tenbin_heart.h"
#include "game/tyutoGattai.h"

class RoomTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    playSave();
    // No first-start prompt over the room.
    data()["saw_asobikata"] = 1;
    data()["reviewPop"] = 1;
    data()["kigenLevel"] = 5;
    data()["kigenTap"] = 138.0;
    data()["feverticket"] = 3;
    data()["rewardFlg"] = 1;
  }
  void TearDown() override {
    pf::setRandomSource(nullptr);
    HubTest::TearDown();
  }
  // A man of this type at this stage.
  void man(int type, int stage) {
    data()["humanType"] = type;
    main->pro->hinan_human = type;
    data()["ikemenShinkodo"] = stage;
  }
  HeyaScene& room() { return *hub->heyaScene; }
  IkemenBase& figure() { return *room()._ikemen; }
  tenbin_heart& meter() { return *room().tenbin; }
  // The next draws of xGetRandom(1, 100).
  void draws(std::vector<int> values) {
    auto queue = std::make_shared<std::vector<int>>(std::move(values));
    pf::setRandomSource([queue] {
      if (queue->empty()) return 0.999;
      const int d = queue->front();
      queue->erase(queue->begin());
      return (d - 0.5) / 100;
    });
  }
  // A tap at the centre of the element's drawn box, through the stage.
  void tapPath(const std::string& path) { tap(*room().getChildByPath(path)); }
};
