// The rectangle-ad popups on the real program: the fade layer of the hub and the tree, and the
// room's speech-bubble ad, each around its rectangle slot.
#include "AdsFixture.h"
#include "core/MyFileObject.h"
#include "core/MySoundManager.h"
#include "core/PlayedSounds.h"
#include "core/SoundMaster.h"
#include "services/Owners.h"
#include "services/hukidasiAd.h"
#include "services/treeRectanAd.h"

namespace {

// A host of the fade layer that counts the fade-outs it was asked for.
class RecordingHost : public IFRectanAdOwner {
 public:
  explicit RecordingHost(std::string tune) : tune_(std::move(tune)) {}
  void _startFadeOut() override { ++fadeOuts; }
  // The layer plays this tune when it hands back, so the tests can tell from the tune playing
  // which host it was given.
  std::string rectanAdTune() const override { return tune_; }
  int fadeOuts = 0;

 private:
  std::string tune_;
};

class RectanAd : public Ads {
 protected:
  // The fixture's own references go first, so the base teardown does not run while a layer or
  // bubble is still held here.
  void TearDown() override {
    layer.reset();
    bubble.reset();
    Ads::TearDown();
  }
  Ad& rect600() { return *ads().adArr.at(2); }
  // The booted program with its title's tune playing.
  void bootPlaying() {
    boot();
    main->soundMaster->playBGM("title_bgn");
  }
  // The host goes in by reference and is called back later, from _start or from the close, so it
  // must stay alive as long as the layer is used.
  treeRectanAd& makeLayer(IFRectanAdOwner& host) {
    layer = std::make_shared<treeRectanAd>();
    main->addChild(layer);
    layer->_init(host);
    return *layer;
  }
  // Joins the names of the visible colours, so a match with one name also proves that the other
  // two are hidden: cream and white together would give "_cream_white".
  std::string shownLayer() const {
    std::string shown;
    for (const char* name : {"_cream", "_black", "_white"}) {
      if (layer->fadeMC->getChildByName(name)->visible()) shown += name;
    }
    return shown;
  }
  bool frameShown() const {
    return layer->ue_waku->visible() && layer->koukokuwaku->visible() && layer->close_btn->visible();
  }
  // Not the plain opposite of frameShown: with only some of the three parts visible both return
  // false, so a half-drawn frame fails either check.
  bool frameHidden() const {
    return !layer->ue_waku->visible() && !layer->koukokuwaku->visible() && !layer->close_btn->visible();
  }
  void tap(const pf::DisplayObjectPtr& obj) {
    const pf::Rect b = obj->getBounds(nullptr);
    pf::runtime().stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    pf::runtime().stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
  }
  int buttons() { return effectPlays(*audio, *main, "button"); }
  const std::string& tune() { return main->soundMaster->nowBGM(); }
  // All ad pages of the run fail.
  void noPages() {
    // The reply is still a page; its title is what makes the ad count as failed.
    for (const std::string& path : {kFooter, kRect}) service->script(path, pageTitled("Not Found"));
  }

  std::shared_ptr<treeRectanAd> layer;
  std::shared_ptr<hukidasiAd> bubble;
};

TEST_F(RectanAd, TheLayerShowsTheColourOfTheKindAndWithAPageItsFrameAndSlot) {
  // Bad outranks happy: with both set the layer is black, and cream is left for neither.
  struct Case {
    bool bad, happy;
    const char* shown;
  } cases[] = {{true, true, "_black"}, {true, false, "_black"}, {false, true, "_white"}, {false, false, "_cream"}};
  bootPlaying();
  RecordingHost hub("heya_bgm");
  makeLayer(hub);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // _start stops the music, so the tune is started again for each case; otherwise the check for
    // an empty tune would prove nothing after the first.
    main->soundMaster->playBGM("title_bgn");
    layer->_start(c.bad, c.happy);
    EXPECT_EQ(shownLayer(), c.shown);
    EXPECT_EQ(layer->_is_stat(), 1);
    EXPECT_TRUE(frameShown());
    EXPECT_EQ(tune(), "");  // stopped
    EXPECT_EQ(hub.fadeOuts, 0);
    settle();
    EXPECT_EQ(shownAt(rect600()), (pf::Rect{20, 250, 600, 500}));
    EXPECT_EQ(rect600().start_reload_flg, 0);  // no refresh while the layer is open
    layer->_stop_ad_rectan();
    EXPECT_EQ(layer->_is_stat(), 0);
    // A closed slot is parked above the stage at y -1000 rather than removed.
    EXPECT_EQ(shownAt(rect600()).y, -1000);
  }
}

TEST_F(RectanAd, WithNoPageEverTheLayerHandsBackAtOnce) {
  struct Case {
    const char* host;
    const char* tune;
  } cases[] = {{"hub", "heya_bgm"}, {"tree", "seikaku_bgm"}};
  // The failing pages are scripted before the boot, because a single page loaded during it would
  // make sinsaCheck true and the layer would open normally.
  noPages();
  bootPlaying();
  ASSERT_FALSE(ads().sinsaCheck());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    RecordingHost host(c.tune);
    makeLayer(host);
    layer->_start(false, true);
    EXPECT_EQ(shownLayer(), "_white");
    EXPECT_TRUE(frameHidden());
    EXPECT_EQ(layer->_is_stat(), 0);
    // No frame runs between _start and this check, so the layer calls its host back inside _start
    // itself. A host must be ready for the fade-out before it starts the layer.
    EXPECT_EQ(host.fadeOuts, 1);
    EXPECT_EQ(rect600().StartFlg, 0);
    EXPECT_EQ(tune(), c.tune);
    EXPECT_EQ(main->soundMaster->mySoundManager->bgm(c.tune)->fadeFlg, 2);  // fading in
    settle();
    EXPECT_EQ(shownAt(rect600()).y, -1000);
  }
}

TEST_F(RectanAd, TheCloseHandsBackOnceAndResetShowsWhiteAlone) {
  bootPlaying();
  RecordingHost tree("seikaku_bgm");
  makeLayer(tree);
  layer->_start(false, false);
  settle();
  const int before = buttons();
  tap(layer->close_btn);
  EXPECT_EQ(buttons(), before + 1);
  EXPECT_EQ(tree.fadeOuts, 1);
  EXPECT_EQ(layer->_is_stat(), 0);
  EXPECT_EQ(rect600().StartFlg, 0);
  EXPECT_EQ(tune(), "seikaku_bgm");
  tap(layer->close_btn);  // during the host's fade-out
  EXPECT_EQ(buttons(), before + 1);
  EXPECT_EQ(tree.fadeOuts, 1);

  // The tree's white cover before a replayed conversation, open or not.
  for (int stat : {0, 1}) {
    SCOPED_TRACE(stat);
    if (stat == 1) layer->_start(true, false);
    layer->_reset();
    EXPECT_EQ(layer->_is_stat(), stat);
    EXPECT_EQ(shownLayer(), "_white");
    EXPECT_TRUE(frameHidden());
  }
}

TEST_F(RectanAd, TheBubbleAdOpensOnlyWhenAPageHadLoadedWhenItWasBuilt) {
  noPages();
  bootPlaying();
  bubble = std::make_shared<hukidasiAd>();
  main->addChild(bubble);
  // From here pages can load again, so sinsaCheck turns true after the reload. The bubble still
  // stays shut, because what counts for it is the state when it was constructed.
  service->clearScripts();
  service->script("/api_v1/ad_ng_list.php", [] {
    appservice::Reply r;
    r.status = 404;
    return r;
  }());
  footer()._reload();
  settle();
  ASSERT_TRUE(ads().sinsaCheck());
  bubble->_open();
  EXPECT_EQ(bubble->_is_stat(), 0);
  EXPECT_FALSE(bubble->visible());
  EXPECT_EQ(ads().adArr.at(1)->StartFlg, 0);
}

TEST_F(RectanAd, TheBubbleAdShowsTheMansFaceAndLineAroundThe480Slot) {
  struct Case {
    int type, face, line;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 2}, {4, 4, 1}};
  bootPlaying();
  bubble = std::make_shared<hukidasiAd>();
  // The slot checked below is centred on this point: 90 + 480 / 2 = 330 across and 338 + 150 = 488
  // down.
  bubble->setPosition(330, 488);
  main->addChild(bubble);
  EXPECT_FALSE(bubble->visible());
  Ad& rect480 = *ads().adArr.at(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The bubble is built once and the man changes before each opening, so _open has to read
    // humanType afresh and not rely on a value from construction.
    main->so->data["humanType"] = c.type;
    bubble->_open();
    EXPECT_EQ(bubble->_is_stat(), 1);
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(bubble->_ikemen->currentFrame(), c.face);
    EXPECT_EQ(bubble->_serihu->currentFrame(), c.line);
    settle();
    EXPECT_EQ(shownAt(rect480), (pf::Rect{90, 338, 480, 400}));
    EXPECT_EQ(rect480.start_reload_flg, 0);
    const int before = buttons();
    tap(bubble->close_btn);
    EXPECT_EQ(bubble->_is_stat(), 0);
    EXPECT_FALSE(bubble->visible());
    EXPECT_EQ(rect480.StartFlg, 0);
    EXPECT_EQ(shownAt(rect480).y, -1000);
    EXPECT_EQ(buttons(), before);  // no sound
  }
}

}  // namespace
