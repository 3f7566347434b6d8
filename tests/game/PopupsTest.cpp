// The hub's settings and how-to-play popups, by taps on the stage.
#include "HubFixture.h"
#include "game/Input_Pop.h"
#include "game/setteiPop.h"
#include "game/tyutoAsobi.h"
#include "platform/Browser.h"

// The popup must exist once enter() returns, because open() dereferences the hub's pointer to it
// and the tests keep that reference through closing and reopening.
class HowToPlay : public HubTest {
 protected:
  // The first normal start opens the popup by itself.
  tyutoAsobi& open() {
    playSave();
    enter();
    return *hub->tyuto_asobi;
  }
};

TEST_F(HowToPlay, OkWaitsForTheFadeInAndClosesTheFadeOutLater) {
  tyutoAsobi& pop = open();
  tap("next_btn", pop);
  tap("next_btn", pop);
  ASSERT_TRUE(pop.getChildByName("ok_btn")->visible());
  // Page turns work from the first frame, but OK is held back for twelve. After eleven it is
  // visible and its tap still leaves the popup open; one frame more and the same tap closes it.
  frames(11);
  tap("ok_btn", pop);
  EXPECT_EQ(pop._is_stat(), 1);
  frame();
  tap("ok_btn", pop);
  EXPECT_EQ(pop._is_stat(), 0);
  // Counted after the closing tap, so the footer's extra start is shown to come with the twelfth
  // frame of the fade-out and not with the tap.
  const int starts = footer().starts;
  frames(11);
  EXPECT_EQ(footer().starts, starts);
  EXPECT_TRUE(pop.visible());
  frame();
  EXPECT_EQ(footer().starts, starts + 1);
  EXPECT_FALSE(pop.visible());
  EXPECT_FALSE(hub->tutAru());
}

TEST_F(HowToPlay, PagesTurnWithinTheirEndsSilently) {
  tyutoAsobi& pop = open();
  auto visible = [&](const char* b) { return pop.getChildByName(b)->visible(); };
  EXPECT_TRUE(visible("next_btn"));
  EXPECT_FALSE(visible("mae_btn"));
  EXPECT_FALSE(visible("ok_btn"));
  struct Step {
    const char* button;
    int page;
    int sounds;
    bool next, mae, ok;
  } steps[] = {
      {"next_btn", 2, 1, true, true, false},
      {"next_btn", 3, 2, false, true, true},
      {"next_btn", 3, 2, false, true, true},  // hidden on page 3, and ignored there
      {"mae_btn", 2, 3, true, true, false},
      {"mae_btn", 1, 4, true, false, false},
      {"mae_btn", 1, 4, true, false, false},
  };
  // The steps build on each other: a row starts from the page the row before it left, and sounds
  // is the running total. A refused tap adds nothing, so the second tap on page 3 leaves it at 2.
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.button) + " to page " + std::to_string(s.page));
    // A hidden button takes no tap: show it for the tap, to reach its handler.
    const auto button = pop.getChildByName(s.button);
    // Noted before the tap, because only a button that was hidden is hidden again afterwards. One
    // that was visible keeps what its handler did, as when next_btn hides itself on reaching page
    // 3.
    const bool hidden = !button->visible();
    button->setVisible(true);
    tap(*button);
    if (hidden) button->setVisible(false);
    EXPECT_EQ(pop.pageNo, s.page);
    EXPECT_EQ(pop.currentFrame(), s.page);
    EXPECT_EQ(plays("button"), s.sounds);
    EXPECT_EQ(visible("next_btn"), s.next);
    EXPECT_EQ(visible("mae_btn"), s.mae);
    EXPECT_EQ(visible("ok_btn"), s.ok);
  }
}

TEST_F(HowToPlay, ReopeningShowsPageOneWithOnlyNext) {
  tyutoAsobi& pop = open();
  frames(12);
  tap("next_btn", pop);
  tap("next_btn", pop);
  tap("ok_btn", pop);
  // Twelve frames finish the fade-out. The popup was closed on page 3 and the same object is
  // opened again, so page, frame and buttons all have to be reset.
  frames(12);
  hub->open_setumei();
  EXPECT_EQ(hub->tyuto_asobi.get(), &pop);
  EXPECT_EQ(hub->getChildIndex(&pop), hub->numChildren() - 1);
  EXPECT_EQ(pop.pageNo, 1);
  EXPECT_EQ(pop.currentFrame(), 1);
  EXPECT_TRUE(pop.getChildByName("next_btn")->visible());
  EXPECT_FALSE(pop.getChildByName("mae_btn")->visible());
  EXPECT_FALSE(pop.getChildByName("ok_btn")->visible());
  EXPECT_TRUE(hub->tutAru());
  // The new opening's fade-in holds OK back again.
  tap("next_btn", pop);
  tap("next_btn", pop);
  tap("ok_btn", pop);
  EXPECT_EQ(pop._is_stat(), 1);
}

class Settings : public HubTest {
 protected:
  // HowToPlay enters on the same save without these two values and meets the how-to-play popup.
  // They are set before enter() so that the hub starts with them.
  setteiPop& open() {
    playSave();
    data()["saw_asobikata"] = 1;
    data()["reviewPop"] = 1;
    enter();
    hub->_open_setting();
    frames(13);  // held at frame 14
    return *hub->settei_pop;
  }
  // Usable only after open(), since it reads the popup through the hub.
  pf::MovieClip& soundButton() { return *hub->settei_pop->child<pf::MovieClip>("_dialog.sound_btn"); }
};

TEST_F(Settings, TheSoundSwitchShowsAndStoresTheSetting) {
  // Set before opening, so the first look at the button proves it is drawn from the setting: 1
  // shows frame 2, 0 shows frame 1.
  main->setSoundNg(1);
  setteiPop& pop = open();
  EXPECT_EQ(pop.currentFrame(), 14);
  EXPECT_EQ(soundButton().currentFrame(), 2);
  tap("_dialog.sound_btn", pop);
  EXPECT_EQ(soundButton().currentFrame(), 1);
  EXPECT_EQ(main->soundNg(), 0);
  EXPECT_EQ(onDisk()["soundNg"].toInt(), 0);
  EXPECT_EQ(plays("button"), 1);
  tap("_dialog.sound_btn", pop);
  EXPECT_EQ(soundButton().currentFrame(), 2);
  EXPECT_EQ(onDisk()["soundNg"].toInt(), 1);
}

TEST_F(Settings, TwoBackTapsCloseItOnceAtFrame28) {
  setteiPop& pop = open();
  const int starts = footer().starts;
  tap("_dialog.back_btn", pop);
  // The first tap has already put the state to 0, so this one neither sounds nor restarts the
  // closing.
  tap("_dialog.back_btn", pop);
  EXPECT_EQ(pop._is_stat(), 0);
  EXPECT_EQ(plays("button"), 1);
  frames(12);
  EXPECT_EQ(pop.currentFrame(), 27);
  EXPECT_EQ(footer().starts, starts);
  frame();
  EXPECT_EQ(pop.currentFrame(), 28);
  EXPECT_EQ(pop.x(), 3000);
  EXPECT_EQ(footer().starts, starts + 1);
  // The popup has to rest on 28: playing on or looping past it could start the footer a second
  // time.
  frames(30);
  EXPECT_EQ(footer().starts, starts + 1);
  EXPECT_EQ(pop.currentFrame(), 28);
  // The registrations went with the closing.
  EXPECT_EQ(main->myClickManager->getClickFlg(pop.getChildByPath("_dialog.back_btn").get()), -1);
  // Closing moved the popup to x 3000 and dropped its taps, so opening must undo both.
  hub->_open_setting();
  EXPECT_EQ(pop.x(), 0);
  EXPECT_EQ(main->myClickManager->getClickFlg(pop.getChildByPath("_dialog.back_btn").get()), 1);
}

TEST_F(Settings, ReviewIsStoredOnceAndOpensThePageEachTap) {
  std::vector<std::string> opened;
  // Installed before any tap, so the addresses are collected here instead of being opened.
  pf::setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  setteiPop& pop = open();
  tap("_dialog.review_btn", pop);
  EXPECT_EQ(onDisk()["review"].toInt(), 1);
  tap("_dialog.review_btn", pop);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "http://" + main->domain + "/api_v1/review.php?app_id=102");
  EXPECT_EQ(opened[1], opened[0]);
  EXPECT_EQ(data()["review"].toInt(), 1);
  EXPECT_EQ(pop._is_stat(), 1);
  EXPECT_EQ(plays("button"), 2);
}

TEST_F(Settings, TheCoverInTheDialogTakesNoTap) {
  setteiPop& pop = open();
  EXPECT_FALSE(pop.getChildByPath("_dialog.push_kakusi")->mouseEnabled());
}

TEST_F(Settings, TheNameButtonOpensTheKeyboardOverThePopupFilledFromPro) {
  setteiPop& pop = open();
  // Changed after the popup is open, so the keyboard must read the names at the tap and not when
  // it was built.
  main->pro->hinan_name_m = "ヤマダ";
  main->pro->hinan_name_n = "ミナミ";
  Input_Pop& keys = *hub->name_pop;
  EXPECT_FALSE(keys.visible());
  tap("_dialog.name_change", pop);
  EXPECT_TRUE(keys.visible());
  EXPECT_EQ(keys.x(), 0);
  EXPECT_EQ(hub->getChildIndex(&keys), hub->numChildren() - 1);
  // The keyboard belongs to the hub, not to the settings popup, which stays open beneath it.
  EXPECT_EQ(keys.parentMC, hub.get());
  EXPECT_EQ(keys.nameString(), "ヤマダ");
  EXPECT_EQ(pop._is_stat(), 1);
  EXPECT_EQ(plays("button"), 1);
}
