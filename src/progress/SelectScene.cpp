/*
 * Shows one man's panel at a time and slides to a neighbour on an arrow tap. `slideTo` appends the
 * incoming panel to `selectArray`, `tween_start` moves and fades both panels, and `onTwFin` drops
 * the outgoing one, so the current panel is back at index 0 before another slide starts. `nowNo`
 * follows the choice and is what the decide button passes to the confirmation.
 */
#include "progress/SelectScene.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"
#include "progress/charSelectKakuninPop.h"
#include "progress/selectwakuPop.h"

namespace {

// Where the confirmation stands while it is shown.
constexpr double kKakuninX = -100;
constexpr double kKakuninY = 336;

// The man before or after `type`, round the four.
int wrapped(int type) { return (type + 3) % 4 + 1; }

}  // namespace

SelectScene::SelectScene() {
  pf::ArtLibrary::shared().build(*this, "SelectScene");
  yoko_hidari_btn = child<pf::MovieClip>("yoko_hidari_btn");
  yoko_migi_btn = child<pf::MovieClip>("yoko_migi_btn");
  kettei_btn = child<pf::MovieClip>("kettei_btn");
}

SelectScene::~SelectScene() = default;

void SelectScene::_start() {
  MyClickManager& clicks = *main->myClickManager;
  clicks.addEventListener(yoko_hidari_btn, [this](pf::MouseEvent&) { _hidari(); });
  clicks.addEventListener(yoko_migi_btn, [this](pf::MouseEvent&) { _migi(); });
  clicks.addEventListener(kettei_btn, [this](pf::MouseEvent&) { _kettei(); });
  // The first panel is placed directly, without a slide; later slides need it at index 0 as the
  // one that leaves.
  selectArray.push_back(addPanel(1, kPanelX));
  nowNo = 1;
  raiseButtons();
  main->soundMaster->playBGM("heya_bgm");
}

std::shared_ptr<selectwakuPop> SelectScene::addPanel(int type, double x) {
  auto panel = std::make_shared<selectwakuPop>(*this, type);
  panel->setPosition(x, kPanelY);
  addChild(panel);
  return panel;
}

// A newly added panel lies above the buttons, so they are raised again after each addition.
void SelectScene::raiseButtons() {
  for (const auto* b : {&yoko_hidari_btn, &yoko_migi_btn, &kettei_btn}) raiseToTop(b->get());
}

// From man 1, `wrapped(0)` is 3 % 4 + 1 = 4. The new panel enters at -406 while the old one leaves
// towards 1046.
void SelectScene::_hidari() { slideTo(wrapped(nowNo - 1), kLeftX, kRightX); }

// From man 4, `wrapped(5)` is 8 % 4 + 1 = 1, with the sides exchanged.
void SelectScene::_migi() { slideTo(wrapped(nowNo + 1), kRightX, kLeftX); }

void SelectScene::slideTo(int type, double inX, double outX) {
  // One slide at a time; taps meanwhile are dropped, not queued.
  if (tween && tween->isPlaying()) return;
  nowNo = type;
  // Must come before `tween_start`, which takes the incoming panel from index 1.
  selectArray.push_back(addPanel(type, inX));
  tween_start(outX, inX);
  main->soundMaster->playSE("button");
  raiseButtons();
  // No man can be decided on during a slide; `onTwFin` shows the button again.
  kettei_btn->setVisible(false);
}

void SelectScene::tween_start(double outX, double inX) {
  const auto& current = selectArray[0];
  const auto& incoming = selectArray[1];
  constexpr pf::Ease ease = pf::Ease::QuintOut;
  auto fadeIn = pf::Tween::fromTo(incoming, {.alpha = 0}, {.alpha = 1}, kSlideSeconds, ease);
  fadeIn->showAtStart();
  auto fadeOut = pf::Tween::fromTo(current, {.alpha = 1}, {.alpha = 0}, kSlideSeconds, ease);
  fadeOut->hideAtEnd();
  tween = pf::Tween::parallel({
      pf::Tween::fromTo(incoming, {.x = inX}, {.x = kPanelX}, kSlideSeconds, ease),
      pf::Tween::fromTo(current, {.x = kPanelX}, {.x = outX}, kSlideSeconds, ease),
      fadeIn,
      fadeOut,
  });
  // The listener lives as long as `tweenDone_` holds it, which lets `_remove` cancel the finish by
  // resetting it.
  tweenDone_ = tween->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { onTwFin(); });
  tween->play();
}

void SelectScene::onTwFin() {
  tweenDone_.reset();
  tween->stop();
  // A copy of the pointer, so the panel stays alive until it has been removed from both the
  // display tree and the array.
  std::shared_ptr<selectwakuPop> outgoing = selectArray.front();
  outgoing->_remove();
  removeChild(outgoing.get());
  // Moves the incoming panel from index 1 to 0, where the next slide expects the current one.
  selectArray.erase(selectArray.begin());
  kettei_btn->setVisible(true);
}

void SelectScene::_kettei() {
  if (!kakuninPop) {
    kakuninPop = std::make_shared<charSelectKakuninPop>();
    kakuninPop->setName("kakuninPop");
    kakuninPop->setPosition(kKakuninX, kKakuninY);
    addChild(kakuninPop);
    kakuninPop->_init(*this);
  }
  // The popup is reused, so it is given the man now shown each time.
  kakuninPop->_start(nowNo);
  main->soundMaster->playSE("button");
}

void SelectScene::_remove() {
  // A slide cut short must not finish on panels that are gone.
  tweenDone_.reset();
  if (tween) tween->stop();
  if (kakuninPop) {
    removeChild(kakuninPop.get());
    kakuninPop.reset();
  }
  // Two panels are left when a slide was cut short, otherwise one.
  while (!selectArray.empty()) {
    selectArray.front()->_remove();
    removeChild(selectArray.front().get());
    selectArray.erase(selectArray.begin());
  }
}
