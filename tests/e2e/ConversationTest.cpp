// A stage's deciding conversation in the program as wired, on the headless stage: taps at
// stage points through the cover, the rows and a heart, the result meter and the program's own
// evolution effect, to the new stage's episode.
#include "ProgramFixture.h"
#include "ProgramRun.h"
#include "core/MyClickManager.h"
#include "game/GameScene.h"
#include "game/HubParts.h"
#include "platform/ArtLibrary.h"
#include "story/ConversationView.h"
#include "story/kaiwaHeartMC1.h"
#include "story/meterEffect.h"
#include "story/miniKaiwa.h"

// Plays one conversation by pointer input, from the hub's start to the chosen heart, the meter and
// the evolution effect, then checks the save data it leaves. A second test asks the hub's part
// table for the choice heart and checks its picture and text box. Both begin with enter(), which
// fills the save before the hub starts. Waits are fixed frame counts or loops with a limit, so a
// step that never comes fails an assertion instead of hanging.
class LiveConversation : public Program {
 protected:
  GameScene& enter() {
    frames(15);
    pf::Value& d = main->so->data;
    programrun::pastTheOpening(d, 1, 1);
    programrun::promptsSeen(d);
    d["saw_henkaMeter"] = 1;
    d["ikeName"] = pf::Value::list({pf::Value(), "ヤマダ", "ミナミ"});
    d["evoMemory"] = pf::Value::list({pf::Value(), 1, 0, 0, 0, 0});
    // Entry 0 starts at 40 and the first test expects 60 at the end, so the conversation has to
    // add 20.
    d["meterMatome"] = pf::Value::list({40, 2, 0});
    d["num_kaiwa"] = 2;
    programrun::startHub(*main);
    frames(26);
    auto hub = programrun::liveHub(*main);
    // Throws because gtest's ASSERT macros return without a value, which a function returning a
    // reference cannot do.
    if (!hub) throw std::runtime_error("no hub");
    return *hub;
  }
  void tap(const pf::DisplayObject& target) {
    const pf::Rect b = target.getBounds(nullptr);
    pf::runtime().stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    pf::runtime().stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
  }
};

TEST_F(LiveConversation, TheThirdConversationOfStage1EvolvesTheManThroughTheProgramsEffect) {
  GameScene& hub = enter();
  hub._end_set(1, 1);
  hub.kaiwa_start(1, 1, 3);
  auto player = std::dynamic_pointer_cast<miniKaiwa>(hub.mini_kaiwa);
  ASSERT_TRUE(player);
  ConversationView& v = player->view();
  frames(100);
  pf::runtime().stage().pointerDown(320, 200);
  pf::runtime().stage().pointerUp(320, 200);
  // Taps until the choice opens, at most 40 times; the assertion after the loop tells an opened
  // choice from taps running out.
  for (int i = 0; i < 40 && !player->_select_tyu; ++i) tap(*v.panel._touch_erea);
  ASSERT_TRUE(player->_select_tyu);
  frames(20);
  tap(*v.heartMC1);
  EXPECT_EQ(player->selectNo, 1);
  frames(25);
  // The pointer is tested first because the loop reads step through it; tapping ends once step
  // leaves 0.
  for (int i = 0; i < 40 && player->_meterMC && player->_meterMC->step == 0; ++i) tap(*v.panel._touch_erea);
  for (int i = 0; i < 300 && !player->sinka_pop; ++i) frames(1);
  ASSERT_TRUE(player->sinka_pop) << "the effect follows the meter";
  EXPECT_EQ(player->getChildIndex(player->sinka_pop.get()), player->numChildren() - 1);
  for (int i = 0; i < 300 && player->stat == 1; ++i) frames(1);
  EXPECT_EQ(player->stat, 0);
  EXPECT_EQ(main->so->data["ikemenShinkodo"].toInt(), 2);
  EXPECT_EQ(main->so->data["meterMatome"][0].toInt(), 60);
  EXPECT_EQ(main->so->data["endNo"].toInt(), 2);
  EXPECT_TRUE(hub.end_effect) << "the new stage's episode starts in the hub";
}

// The hub's choice-heart role, which the developer preview scene uses, is the conversation's
// first heart.
TEST_F(LiveConversation, TheChoiceHeartRoleIsTheFirstAnswerHeart) {
  enter();
  const auto heart = hubParts().kaiwaHeartMC1();
  ASSERT_TRUE(std::dynamic_pointer_cast<kaiwaHeartMC1>(heart));
  heart->_heartChange(1, 5);
  heart->setText("一番に@食べたい！");
  // The cast needs no check, as the assertion above has already proved the type.
  auto& shown = static_cast<kaiwaHeartMC1&>(*heart);
  EXPECT_EQ(shown.picture()->bitmapData(), pf::ArtLibrary::shared().bitmap("kaiwaHeart1_4"));
  EXPECT_EQ(shown.kaiwa_txt->boxHeight(), 60);
}
