// The first-run name entry: the keyboard built on the first tap, the confirmation into the
// opening with nothing saved, tall screens, and the release of everything on leaving.
#include "TitleFixture.h"

TEST_F(TitleTest, TheNameButtonBuildsTheKeyboardOnceAndConfirmingEntersTheOpening) {
  startWith();
  tap(waiting().hazimekara_btn);
  NameScene& n = nameScene();
  const auto keep = live<NameScene>();  // the scene controller drops it at the next change
  EXPECT_FALSE(n.name_pop);
  sounds();
  tap(n.name_btn);
  ASSERT_TRUE(n.name_pop);
  const auto keepPop = n.name_pop;  // the scene drops it when it is left
  Input_Pop& pop = *keepPop;
  EXPECT_EQ(pop.parent(), &n);
  EXPECT_TRUE(pop._isActive());
  EXPECT_EQ(pop.myoziBox->child<pf::TextField>("name_txt")->text(), "ニシノ");
  EXPECT_EQ(pop.namaeBox->child<pf::TextField>("name_txt")->text(), "ハルカ");
  EXPECT_EQ(sounds(), Names{"button"});

  // Later taps only sound: what was typed stays.
  pop._outPutString(Input_Pop::Mode::Katakana, 0, 0);
  sounds();
  n._nameButton();
  EXPECT_EQ(n.name_pop.get(), &pop);
  EXPECT_EQ(pop.myoziBox->child<pf::TextField>("name_txt")->text(), "ニシノア");
  EXPECT_EQ(sounds(), Names{"button"});

  // The keyboard's scroll list steps with the scene.
  pop._scroll->setY(pop.scroll->MAX_Y + 100);
  tick();
  EXPECT_LT(pop._scroll->y(), pop.scroll->MAX_Y + 100);

  const pf::Value before = onDisk();
  tap(pop.decide_btn);
  tap(pop.ok_btn);
  EXPECT_EQ(main->sceneController->targetClass, "OpScene");
  EXPECT_EQ(main->pro->hinan_name_m, "ニシノア");
  const pf::Value after = onDisk();
  EXPECT_EQ(after["op"].toInt(), 0);
  EXPECT_EQ(after["ikeName"][1].toString(), before["ikeName"][1].toString());
  EXPECT_EQ(after["ikeName"][2].toString(), before["ikeName"][2].toString());

  // Leaving releases the scene's taps, the keyboard's included, and drops the keyboard.
  EXPECT_FALSE(n.name_pop);
  EXPECT_EQ(pop.parent(), nullptr);
  for (const auto& r : main->myClickManager->myClickArr) {
    const auto element = r->obj.lock();
    EXPECT_FALSE(element && element->isDescendantOf(&n)) << element->name();
  }
  EXPECT_TRUE(log().has("ads.stopAll"));
  tick(12);
  EXPECT_EQ(built("OpScene"), 1);
}

TEST_F(TitleTest, TallScreensRaiseTheHeaderAndLowerTheKeyboard) {
  for (const int height : {960, 1136}) {
    SCOPED_TRACE(height);
    TearDown();
    SetUp();
    pf::setDevice(height == 960 ? pf::DeviceFacts::desktopDefaults() : pf::DeviceFacts{"iOS", "iPhone OS", 640, 1136, false});
    startWith();
    tap(waiting().hazimekara_btn);
    NameScene& n = nameScene();
    const int hosei = height == 960 ? 0 : 88;
    EXPECT_EQ(n.hosei, hosei);
    EXPECT_EQ(n.header->y(), -hosei);
    // Neither the header nor the words take a touch.
    for (const char* part : {"header", "ue_txt", "center_txt", "sita_txt"}) {
      const pf::Point c = centre(n.getChildByName(part));
      const auto hit = stage().hitTarget(c.x, c.y);
      EXPECT_FALSE(hit->isDescendantOf(n.getChildByName(part).get())) << part;
    }
    tap(n.name_btn);
    ASSERT_TRUE(n.name_pop);
    EXPECT_EQ(n.name_pop->_dialog->y(), hosei / 2);
  }
}
