/*
 * Drives the tree screen by polling flags and one tween in the frame step, while taps and
 * callbacks only change that state. _init hands over the owner, _start registers the taps and
 * builds the first tree, and _loop then advances either the cover's fade or the tree in front. A
 * tab tap adds a second tree, which replaces the first when the slide completes. Replays go to the
 * owning GameScene, for conversations only after the cover has faded in. Leaving drops the taps
 * through _modoru, but the trees and popup stay until _remove_tree is called.
 */
#include "progress/TreeScene.h"

#include <iostream>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/MyScroll.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "platform/ArtLibrary.h"
#include "progress/containerPop.h"
#include "progress/seikakuMC.h"
#include "progress/syousaiPop.h"
#include "services/treeRectanAd.h"

namespace {

constexpr double kSyousaiStartX = 1000;

}  // namespace

TreeScene::TreeScene() {
  pf::ArtLibrary::shared().build(*this, "TreeScene");
  hosei = MainShori::hosei(*main);
  // Index 0 stays empty so that an index is the man type itself.
  for (int i = 1; i <= 4; ++i) tabs[i] = child<pf::MovieClip>("btn_" + std::to_string(i));
  back_btn = getChildByName("back_btn");
  header = getChildByName("header");
  // The header row moves up into a tall display's extra height.
  const std::initializer_list<pf::DisplayObjectPtr> headerRow{tabs[1], tabs[2], tabs[3], tabs[4], back_btn, header};
  for (const auto& part : headerRow) {
    if (part) part->setY(part->y() - hosei);
  }
  if (header) {
    // Takes the header and its children out of mouse targeting, so they cannot be hit in place of
    // what lies under them.
    header->setMouseEnabled(false);
    if (auto* c = header->asContainer()) c->setMouseChildren(false);
  }
  fadeMC = pf::placeInHolder(*this, "fadeMC", std::make_shared<treeRectanAd>());
}

TreeScene::~TreeScene() = default;

int TreeScene::humanType() const { return main->so->data["humanType"].toInt(); }

// Fifteen entries per man, counted from 1: type 1 reads entry 1, type 2 entry 16, type 4 entry 46.
// A value other than 1 counts as locked.
bool TreeScene::locked(int type) const { return main->so->data["endComp"][(type - 1) * 15 + 1].toInt() != 1; }

// The tween object is kept after a slide ends, so its existence alone does not mean that one is
// running.
bool TreeScene::sliding() const { return tween && tween->isPlaying(); }

void TreeScene::_init(GameScene& owner) {
  parentMC = &owner;
  if (fadeMC) fadeMC->_init(*this);
}

// Opening and the frame step ----------------------------------------------------------------------

void TreeScene::_start() {
  MyClickManager& taps = *main->myClickManager;
  for (int i = 1; i <= 4; ++i) {
    if (!tabs[i]) continue;
    // Locked tabs are registered too, because _btnTouch answers them with a sound.
    taps.addEventListener(tabs[i], [this, i](pf::MouseEvent&) { _btnTouch(i); });
    tabs[i]->gotoAndStop(locked(i) ? 5 : 1);
  }
  if (fadeMC) fadeMC->setVisible(false);
  taps.addEventListener(back_btn, [this](pf::MouseEvent&) { _back(); });
  stat = 1;
  // The current man's tree comes first, even while his own tab would count as locked.
  const int type = humanType();
  treeArray = {addTree(type, kTreeX)};
  nowNo = type;
  // Has to follow the loop above, which has just put this tab on frame 1 or 5.
  if (type >= 1 && type <= 4 && tabs[type]) tabs[type]->gotoAndStop(4);
  main->soundMaster->playBGM("seikaku_bgm");
}

std::shared_ptr<containerPop> TreeScene::addTree(int type, double x) {
  auto tree = std::make_shared<containerPop>(*this, type);
  tree->setName("tree" + std::to_string(type));
  tree->setPosition(x, kTreeY);
  addChild(tree);
  return tree;
}

// The tree takes down its list and scroll before it leaves the display list. The caller still has
// to drop its own entry in treeArray.
void TreeScene::dropTree(const std::shared_ptr<containerPop>& tree) {
  tree->_remove();
  removeChild(tree.get());
}

void TreeScene::_loop() {
  IFAdManager* ads = main->adManager.get();
  const bool fullScreenAd =
      ads && (ads->_is_disp_interAdMC() || ads->_is_disp_jishaWall() || ads->_is_disp_jishaZengamen());
  // Repeated each frame while the cover's status is 1, since a child added later would lie above
  // it; a full-screen ad suspends this.
  if (fadeMC && fadeMC->_is_stat() == 1 && !fullScreenAd) raiseToTop(fadeMC.get());
  // A fade takes the whole frame, and a slide also holds back the tree, so scrolling is stepped
  // only when neither is under way.
  if (fadeFlg != 0) {
    fadeStep();
    return;
  }
  if (sliding()) return;
  if (!treeArray.empty()) treeArray[0]->_loop();
}

void TreeScene::fadeStep() {
  if (!fadeMC) {
    fadeFlg = 0;
    return;
  }
  if (fadeFlg == 1) {
    // Steps of 0.05 make a fade of about 20 frames in either direction.
    fadeMC->setAlpha(fadeMC->alpha() + 0.05);
    if (fadeMC->alpha() < 1) return;
    // Cleared before the call to the owner, so the replay is started once and a flag set during
    // the call is kept.
    fadeFlg = 0;
    if (parentMC) parentMC->_open_replayKaiwa(_ike_type, _ike_shinkodo, _num_kaiwa);
    fadeMC->setVisible(false);
    return;
  }
  fadeMC->setAlpha(fadeMC->alpha() - 0.05);
  if (fadeMC->alpha() > 0) return;
  fadeFlg = 0;
  fadeMC->setVisible(false);
  // Opacity is restored only once the cover is hidden, so the jump back to 1 is not seen.
  fadeMC->setAlpha(1);
  if (main->ad_fotter) main->ad_fotter->_start();
}

// Tabs and the slide ---------------------------------------------------------------------------

void TreeScene::_btnTouch(int i) {
  // Tested before the other conditions, so a locked tab sounds even during a slide.
  if (locked(i)) {
    main->soundMaster->playSE("back");
    return;
  }
  // A second slide must not begin while two trees are in the array, nor after _modoru has set stat
  // to 0.
  if (sliding() || stat == 0 || i == nowNo || treeArray.empty()) return;
  const int current = humanType();
  // With man 2 current and shown, a tap on tab 3 puts tab 2 on frame 3 and tab 3 on frame 2.
  if (nowNo >= 1 && nowNo <= 4 && tabs[nowNo]) tabs[nowNo]->gotoAndStop(nowNo == current ? 3 : 1);
  nowNo = i;
  tabs[i]->gotoAndStop(i == current ? 4 : 2);
  // Makes the new tree land at index 1, where tween_start looks for it.
  treeArray.resize(1);
  treeArray.push_back(addTree(i, kIncomingX));
  tween_start(static_cast<int>(kTreeX), static_cast<int>(kIncomingX));
  main->soundMaster->playSE("button");
}

// now_x is where the outgoing tree ends and next_x where the incoming one begins. With 320 and
// 1160 from _btnTouch, the old tree fades in place while the new one travels 840 to the left.
void TreeScene::tween_start(int now_x, int next_x) {
  if (treeArray.size() < 2) return;
  const std::shared_ptr<containerPop> out = treeArray[0], in = treeArray[1];
  constexpr double kSeconds = 1;
  constexpr pf::Ease kEase = pf::Ease::QuintOut;
  auto inFade = pf::Tween::fromTo(in, {.alpha = 0}, {.alpha = 1}, kSeconds, kEase);
  inFade->showAtStart();
  auto outFade = pf::Tween::fromTo(out, {.alpha = 1}, {.alpha = 0}, kSeconds, kEase);
  outFade->hideAtEnd();
  tween = pf::Tween::parallel({
      pf::Tween::fromTo(in, {.x = double(next_x), .y = kTreeY}, {.x = kTreeX, .y = kTreeY}, kSeconds, kEase),
      pf::Tween::fromTo(out, {.x = kTreeX}, {.x = double(now_x)}, kSeconds, kEase),
      inFade,
      outFade,
  });
  tweenListeners_.clear();
  // The captured pointers keep both trees alive until the listeners are cleared. Scrolling stops
  // for both here, and slideDone restarts it for the tree that remains.
  tweenListeners_ += tween->addEventListener(pf::Tween::START, [out, in](pf::Event&) {
    for (const auto& tree : {out, in}) {
      if (tree->myScroll) tree->myScroll->_stop();
    }
  });
  tweenListeners_ += tween->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { slideDone(); });
  tween->play();
}

void TreeScene::slideDone() {
  tweenListeners_.clear();
  if (tween) tween->stop();
  if (treeArray.size() < 2) return;
  dropTree(treeArray[0]);
  // Moves the incoming tree to index 0, the place that _loop and the popup code read.
  treeArray.erase(treeArray.begin());
  if (treeArray[0]->myScroll) treeArray[0]->myScroll->_start();
}

// The detail popup and replays --------------------------------------------------------------------

void TreeScene::onSyousai(int type, int stage) {
  // Built on the first request and reused with new contents until _remove_tree discards it.
  if (!_syousai) {
    _syousai = std::make_shared<syousaiPop>();
    _syousai->setName("_syousai");
    _syousai->setPosition(kSyousaiStartX, 0);
    addChild(_syousai);
    _syousai->_init(*this);
  }
  _syousai->setHuman(type, stage);
}

void TreeScene::_close_syousai() {
  if (!treeArray.empty() && treeArray[0]->listMC) treeArray[0]->listMC->_reloadHitorigoto();
}

void TreeScene::_open_replayKaiwa(int type, int stage, int n) {
  // The request is kept because fadeStep passes it on only when the cover is opaque.
  _ike_type = type;
  _ike_shinkodo = stage;
  _num_kaiwa = n;
  fadeFlg = 1;
  if (!fadeMC) return;
  fadeMC->_reset();
  fadeMC->setAlpha(0);
  fadeMC->setVisible(true);
  raiseToTop(fadeMC.get());
}

// Bad and happy endings pass their own number with type 0. An episode number is first turned by
// the table into the pair at[1] and at[2], and at[1] of 0 means no entry, which ends the call
// before anything starts.
void TreeScene::open_stokakunin(int number, bool isBad, bool isHappy) {
  if (!parentMC) return;
  if (isBad || isHappy) {
    parentMC->_end_set(0, number, isBad, isHappy, true);
  } else {
    const pf::Value at = main->_tables->getEndTiming_1from2(number);
    if (at[1].toInt() == 0) {
      std::cerr << "tree: episode " << number << " is in no entry of the episode table; no replay\n";
      return;
    }
    parentMC->_end_set(at[1].toInt(), at[2].toInt(), false, false, true);
  }
  parentMC->_end_kaisi();
}

void TreeScene::_startRectan(bool isBad, bool isHappy) {
  if (!fadeMC) return;
  fadeMC->_start(isBad, isHappy);
  fadeMC->setVisible(true);
  // The cover appears at full opacity at once. The footer ad stopped below starts again when
  // fadeStep finishes the fade-out.
  fadeMC->setAlpha(1);
  raiseToTop(fadeMC.get());
  if (main->ad_fotter) main->ad_fotter->_stop();
}

void TreeScene::_startFadeOut() { fadeFlg = 2; }

// Back to the room ---------------------------------------------------------------------------------

void TreeScene::_back() {
  // This check covers the button alone; a direct call of _modoru leaves even during a slide.
  if (sliding()) return;
  _modoru();
}

void TreeScene::_modoru() {
  stat = 0;
  if (parentMC) parentMC->close_treeTw();
  _remove_event();
  SoundMaster& sound = *main->soundMaster;
  sound.playSE("button");
  sound.stopBGM();
  const bool fever = parentMC && parentMC->heyaScene && parentMC->heyaScene->_is_fever() != 0;
  sound.playBGM(fever ? "fever_bgm" : "heya_bgm");
}

void TreeScene::_remove_event() {
  MyClickManager& taps = *main->myClickManager;
  taps.removeEventListener(back_btn.get());
  for (int i = 1; i <= 4; ++i) taps.removeEventListener(tabs[i].get());
}

void TreeScene::_remove_tree() {
  // The slide and its listeners go first, so slideDone cannot run on trees that are being dropped.
  // During a slide the array holds both trees and the loop below drops both.
  if (tween) tween->stop();
  tweenListeners_.clear();
  tween.reset();
  for (const auto& tree : treeArray) dropTree(tree);
  treeArray.clear();
  if (_syousai) {
    _syousai->_remove();
    removeChild(_syousai.get());
    _syousai.reset();
  }
}
