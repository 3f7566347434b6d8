// The ends of a run with the program's own parts: a bad ending from the room's pending-ending
// notice to the result screen, and where the title leads after the program was ended there.
#include "ProgramFixture.h"
#include "ProgramRun.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "game/IFEndingMovie.h"
#include "game/IFResultPop.h"
#include "game/replayEndPop.h"
#include "progress/BadResetScene.h"
#include "progress/badresetMC.h"
#include "platform/DisplayWalk.h"

class Endings : public Program {
 protected:
  // A tap at the centre of what is drawn of the element.
  void tap(pf::DisplayObject& target) {
    const pf::Rect b = pf::drawnBounds(target);
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    pf::runtime().stage().pointerDown(x, y);
    pf::runtime().stage().pointerUp(x, y);
  }
  std::shared_ptr<IFScene> live() { return main->sceneController->getStartScene(); }
  // The title's animation played to its buttons, then its continue.
  void continueFromTheTitle() {
    frames(110);
    auto title = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(live()->sceneObject());
    ASSERT_TRUE(title);
    auto button = title->getChildByPath("op_movie._dialogBox.tudukikara_btn");
    ASSERT_TRUE(button);
    tap(*button);
    frames(100);
  }
};

TEST_F(Endings, AfterABadEndingTheTitleLeadsToTheRewindEvenWhenTheProgramEndedOnTheResult) {
  pf::Value& data = main->so->data;
  programrun::pastTheOpening(data, 1, 6);
  programrun::promptsSeen(data);
  // The third conversation of stage 6 ended his run: its bad ending (number 3) is pending.
  data["endStat"] = 2;
  data["endNo"] = 3;
  data["is_bad"] = true;
  data["is_new"] = false;  // seen in an earlier run: the ending player offers its skip
  data["badEndComp"][3] = 1;
  main->so->flush();
  continueFromTheTitle();
  auto hub = programrun::liveHub(*main);
  ASSERT_TRUE(hub);
  ASSERT_TRUE(hub->heyaScene->replayEnd_pop);
  tap(*hub->heyaScene->replayEnd_pop->go_btn);
  // The bad ending's clip builds the player at its frame 73 and hides at 131; the first tap
  // starts the story, its skip closes it behind the black cover (1 s), and the result follows.
  frames(131);
  ASSERT_TRUE(hub->ending_movie);
  tap(*hub->ending_movie);
  auto skip = hub->ending_movie->getChildByName("skip_btn");
  ASSERT_TRUE(skip);
  tap(*skip);
  frames(30);
  ASSERT_TRUE(hub->result_pop);
  EXPECT_EQ(hub->result_pop->_is_stat(), 1);
  pf::lifeCycle().reportQuitRequest();
  files->waitIdle();

  TearDown();
  SetUp();
  EXPECT_EQ(main->so->data["coffeeStat"].toInt(), 1);
  EXPECT_EQ(main->so->data["endNo"].toInt(), 0);
  continueFromTheTitle();
  auto rewind = std::dynamic_pointer_cast<BadResetScene>(live());
  ASSERT_TRUE(rewind);
  EXPECT_EQ(rewind->B, 5);
  EXPECT_TRUE(rewind->mc5->visible());
}
