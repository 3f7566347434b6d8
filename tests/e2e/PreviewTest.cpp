// The program's preview option: the start enters the preview scene instead of the title, and
// its answer texts show on the program's own choice heart.
#include "ProgramFixture.h"
#include "core/SceneController.h"
#include "game/KaigyoScene.h"
#include "platform/DisplayWalk.h"
#include "story/kaiwaHeartMC1.h"

class Preview : public Program {
 protected:
  Main::Services services() override {
    Main::Services s = appServices();
    s.firstScene = "KaigyoScene";
    return s;
  }
  void tap(pf::DisplayObject& target) {
    const pf::Rect b = pf::drawnBounds(target);
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    pf::runtime().stage().pointerDown(x, y);
    pf::runtime().stage().pointerUp(x, y);
  }
};

TEST_F(Preview, TheStartEntersThePreviewAndItsAnswersBreakIntoLinesOnTheChoiceHeart) {
  frames(40);
  ASSERT_EQ(main->sceneController->getStartClass(), "KaigyoScene");
  auto scene = std::dynamic_pointer_cast<KaigyoScene>(main->sceneController->getStartScene());
  ASSERT_TRUE(scene);
  tap(*scene->_testButton);
  tap(*scene->_testButton);
  auto heart = std::dynamic_pointer_cast<kaiwaHeartMC1>(scene->mc);
  ASSERT_TRUE(heart);
  EXPECT_EQ(heart->parent(), scene.get());
  EXPECT_EQ(heart->currentFrame(), 1);
  EXPECT_TRUE(heart->visible());
  EXPECT_EQ(heart->alpha(), 1);
  EXPECT_EQ(heart->kaiwa_txt->text(), "正直に感想\n言うね");
  EXPECT_EQ(heart->kaiwa_txt->boxHeight(), 60);
  EXPECT_EQ(heart->kaiwa_txt->y(), 100);
  EXPECT_EQ(scene->doitu->text(), "彼1の状態1の会話1の1");
  // Drawn where the scene places it, above its buttons.
  const pf::Rect drawn = pf::drawnBounds(*heart);
  EXPECT_GT(drawn.width, 0);
}
