// The game hub entered through the scene controller, with the program's own parts.
#include "ProgramFixture.h"
#include "ProgramRun.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "game/IFTreeScene.h"
#include "game/Input_Pop.h"
#include "game/tyutoAsobi.h"
#include "progress/TreeScene.h"
#include "progress/containerPop.h"
#include "progress/kaihouHenka.h"
#include "progress/seikakuMC.h"
#include "progress/sinkaEffect.h"
#include "progress/sinkaEffectZenhan.h"

// Starts the game hub on a prepared save and checks how its parts are stacked, shown and hidden,
// which tune plays and what is saved. Each test calls enter() first and works on the hub it
// returns, tapping parts at the centre of their bounds. The tests with a man chosen that go on to
// use the room first tap through the how-to-play pop-up. The last test builds the evolution effect
// itself and checks which hub it ends up with.
class Hub : public Program {
 protected:
  // Enters the hub as the title would, with a man of type `type` chosen (0: none).
  GameScene& enter(int type) {
    frames(15);
    programrun::pastTheOpening(main->so->data, type, 1);
    // Comes after the save is written, so the hub starts with the chosen type already in place.
    programrun::startHub(*main);
    frames(26);
    auto hub = programrun::liveHub(*main);
    EXPECT_TRUE(hub);
    return *hub;
  }
  // Bounds are read anew on each call, so a part that has moved is still hit; one at x 50 and 100
  // wide is pressed at x 100.
  void tap(const pf::DisplayObject& target) {
    const pf::Rect b = target.getBounds(nullptr);
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    pf::runtime().stage().pointerDown(x, y);
    pf::runtime().stage().pointerUp(x, y);
  }
  const std::string& tune() { return main->soundMaster->nowBGM(); }
};

TEST_F(Hub, TheArtPlacesTheRoomTheTreeAndTheKeyboardAndAFirstStartOpensHowToPlay) {
  GameScene& hub = enter(3);
  EXPECT_EQ(hub.getChildByName("heyaScene"), hub.heyaScene);
  EXPECT_EQ(hub.getChildByName("treeScene"), hub.treeScene);
  EXPECT_EQ(hub.getChildByName("name_pop"), hub.name_pop);
  // A higher index is drawn in front, so the keyboard lies over the tree and the tree over the
  // room.
  EXPECT_EQ(hub.getChildIndex(hub.heyaScene.get()), 0);
  EXPECT_EQ(hub.getChildIndex(hub.treeScene.get()), 1);
  EXPECT_EQ(hub.getChildIndex(hub.name_pop.get()), 2);
  EXPECT_FALSE(hub.name_pop->visible());
  EXPECT_FALSE(hub.treeScene->visible());
  ASSERT_TRUE(hub.tyuto_asobi);
  EXPECT_TRUE(hub.tutAru());
  frames(12);
  // Two steps forward and then the closing button; the order matters, and the pop-up counts as
  // gone only after the frames that follow.
  for (const char* b : {"next_btn", "next_btn", "ok_btn"}) tap(*hub.tyuto_asobi->getChildByName(b));
  frames(12);
  EXPECT_FALSE(hub.tutAru());
  EXPECT_EQ(main->so->data["saw_asobikata"].toInt(), 1);
}

TEST_F(Hub, TheProgramsTreeOpensOnTheCurrentMansChartAndGoesBackByItsBackButton) {
  GameScene& hub = enter(1);
  frames(12);
  for (const char* b : {"next_btn", "next_btn", "ok_btn"}) tap(*hub.tyuto_asobi->getChildByName(b));
  frames(12);
  hub._openTree();
  frames(6);
  // The hub holds the tree by its interface; the concrete class is needed to reach the chart list
  // and the back button.
  auto* tree = dynamic_cast<TreeScene*>(hub.treeScene.get());
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->_is_stat(), 1);
  EXPECT_FALSE(hub.heyaScene->visible());
  EXPECT_EQ(tune(), "seikaku_bgm");
  // Asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(tree->treeArray.size(), 1u);
  EXPECT_EQ(tree->treeArray[0]->listMC->_type(), 1);
  tap(*tree->back_btn);
  // State, room and tune change within the tap itself, while hiding the tree and emptying its
  // charts are checked only after six more frames.
  EXPECT_EQ(tree->_is_stat(), 0);
  EXPECT_TRUE(hub.heyaScene->visible());
  EXPECT_EQ(tune(), "heya_bgm");
  frames(6);
  EXPECT_FALSE(tree->visible());
  EXPECT_TRUE(tree->treeArray.empty());
  EXPECT_EQ(hub.interAdCnt, 2);
  // Its registrations went with the back action.
  EXPECT_EQ(main->myClickManager->getClickFlg(tree->back_btn.get()), -1);
}

TEST_F(Hub, WithNoManChosenTheSelectionStandInPlaysTheRoomTune) {
  GameScene& hub = enter(0);
  ASSERT_TRUE(hub.select_scene);
  EXPECT_TRUE(hub.select_scene->visible());
  // The last index is the front, so the selection covers the room.
  EXPECT_EQ(hub.getChildIndex(hub.select_scene.get()), hub.numChildren() - 1);
  EXPECT_EQ(tune(), "heya_bgm");
  EXPECT_EQ(hub.heyaScene->parentMC, nullptr);
}

// The conversation player reaches the evolution effect through the program's part table; the
// effect takes the hub from the player, for the reached node's question whether the look is new.
TEST_F(Hub, TheProgramsEvolutionEffectTakesTheHubThroughTheConversationPlayer) {
  GameScene& hub = enter(2);
  hub.kaiwa_start(2, 1, 3);
  ASSERT_TRUE(hub.mini_kaiwa);
  auto* owner = dynamic_cast<IFSinkaEffectOwner*>(hub.mini_kaiwa.get());
  ASSERT_TRUE(owner);
  auto effect = std::dynamic_pointer_cast<sinkaEffect>(hubParts().sinkaEffect());
  ASSERT_TRUE(effect);
  hub.mini_kaiwa->addChild(effect);
  // The effect is handed only the player, never the hub, so the address compared at the end can
  // match only if the effect got the hub through its owner.
  effect->_init(*owner);
  effect->_set_map(1, 2);
  ASSERT_TRUE(effect->zenhanMC);
  EXPECT_EQ(effect->zenhanMC->cap2->hihiOzirentMC, &hub);
}
