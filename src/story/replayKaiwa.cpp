#include "story/replayKaiwa.h"

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "game/IFTreeScene.h"
#include "platform/ArtLibrary.h"
#include "story/ChoiceHeart.h"
#include "story/ConversationView.h"

namespace {

constexpr double kFadeStep = 0.05;
// The tree's tune, which the replay hands back to.
constexpr const char* kTreeTune = "seikaku_bgm";

}  // namespace

replayKaiwa::replayKaiwa() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "replayKaiwa");
  view_ = std::make_unique<ConversationView>(*this);
  // A tune tag's tune starts at once in a replay.
  view_->fadeInTunes = false;
}

replayKaiwa::~replayKaiwa() = default;

bool replayKaiwa::locked(int k) const {
  return main->so->data["miniKaiwaComp"][myType][conversationIndex()][k].toInt() == 0;
}

// Life cycle ------------------------------------------------------------------------------------

void replayKaiwa::_init(GameScene& owner) {
  parentMC = &owner;
  ConversationView& v = *view_;
  v.init([this](int k) { _onSelect(k); });
  selectBox_reset();
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(v.panel._touch_erea, [this](pf::MouseEvent&) { _touch(); });
  taps.addEventListener(v.panel.tw_btn, [this](pf::MouseEvent&) { _tw(); });
  taps.addEventListener(v.panel.backLog_btn, [this](pf::MouseEvent&) { _backLog(); });
  taps.addEventListener(v.skip_btn, [this](pf::MouseEvent&) { _skip(); });
  taps.addEventListener(self(), [this](pf::MouseEvent&) { _startMovie(); });
  taps.setDownMeido(this, 0);
  // The replay's face of the skip button.
  if (auto skip = std::dynamic_pointer_cast<pf::MovieClip>(v.skip_btn)) skip->gotoAndStop(2);
}

void replayKaiwa::_start(int type, int no, int num) {
  ConversationView& v = *view_;
  // 1. The cover, the window and the hearts of the last replay.
  if (tween) tween->stop();
  closeDone_.reset();
  konkaiShinkodo = no;
  v.startCover();
  startFlg = false;
  if (v.skip_btn) v.skip_btn->setVisible(false);
  haertSyutugenFlg = 0;
  selectAnim = 0;
  animCnt = 0;
  // 2. A new backlog, without a recap.
  v.newBackLog();
  // 3.-4. The conversation, its hearts and row 0, typed from the first tap on.
  myType = type;
  myNumber = no;
  myNum = num;
  v.begin(type, no, num, konkaiShinkodo);
  selectBox_reset();
  stat = 1;
  selectNo = 0;
  _idx = 0;
  selectRowIdx_ = -1;
  _select_tyu = false;
  setVisible(true);
  setAlpha(1);
  if (const ScriptRow* first = v.rowAt(0)) {
    v.presentRow(*first, 1);
    _idx = 1;
  }
  // 5.
  sinsaCheck = main->adManager && main->adManager->sinsaCheck();
  if (sinsaCheck && main->ad_fotter) main->ad_fotter->_start();
}

void replayKaiwa::selectBox_reset() { view_->resetHearts(myNumber == 0 ? 0 : konkaiShinkodo); }

// Taps ------------------------------------------------------------------------------------------

void replayKaiwa::_startMovie() {
  if (view_->covering() || startFlg) return;
  startFlg = true;
  view_->showWindow();
  if (view_->skip_btn) view_->skip_btn->setVisible(true);
}

void replayKaiwa::_touch() {
  if (stat == 0) return;
  // The hearts' holder lies above the text area but leaves taps through where it is empty.
  if (_select_tyu || selectAnim == 1) return;
  if (view_->completeLine()) return;
  if (view_->branchEnds(_idx, selectNo)) {
    stat = 0;
    _close_kaiwa();
    return;
  }
  kurikaesiTouch();
}

void replayKaiwa::kurikaesiTouch() {
  ConversationView& v = *view_;
  const ScriptRow* row = v.rowAt(_idx);
  if (!row) return;
  if (row->kind() == "select" && selectNo == 0) {
    v.showChoice(*row);
    haertSyutugenFlg = 1;
    // Skip stays usable during the choice, above the hearts.
    if (v.skip_btn) raiseToTop(v.skip_btn.get());
    for (int k = 1; k <= v.answerCount(); ++k) {
      if (ChoiceHeart* h = v.heart(k); h && locked(k)) h->_heartChange(0, 1);
    }
    selectRowIdx_ = _idx;
    ++_idx;
    _select_tyu = true;
    return;
  }
  v.nextRow(*row, selectNo == 0 ? 1 : selectNo);
  ++_idx;
}

void replayKaiwa::selectButton(int k) {
  ConversationView& v = *view_;
  if (stat == 0 || selectNo != 0 || !_select_tyu || k < 1 || k > v.answerCount() || locked(k)) return;
  selectNo = k;
  if (const ScriptRow* selectRow = v.rowAt(selectRowIdx_)) v.log(ScriptRow::answerLog(selectRow->text(k)));
  if (ChoiceHeart* h = v.heart(k)) h->playFrom(1);
  selectAnim = 1;
  animCnt = 0;
  main->soundMaster->playSE("select");
}

void replayKaiwa::_select_end() {
  ConversationView& v = *view_;
  _select_tyu = false;
  if (v.branchEnds(_idx, selectNo)) {
    stat = 0;
    _close_kaiwa();
    return;
  }
  v.presentRow(*v.rowAt(_idx), selectNo);
  ++_idx;
}

void replayKaiwa::_skip() {
  if (stat == 0 || closing()) return;
  stat = 0;
  _close_kaiwa();
  main->soundMaster->playSE("button");
}

void replayKaiwa::_backLog() {
  if (stat == 0) return;
  view_->openBackLog();
}

void replayKaiwa::_tw() { view_->share(); }

// Frame step ------------------------------------------------------------------------------------

void replayKaiwa::_loop() {
  ConversationView& v = *view_;
  if (v.coverStep()) return;                // 1.
  if (!startFlg) return;                    // 2.
  v.presentStep();                          // 3.
  heartsStep();                             // 4.
  if (selectAnim == 1) afterChoiceStep();   // 5.
  v.typeStep(_select_tyu);                  // 6.
  v.portraitStep();                         // 7.
  v.backLogStep();                          // 8.
}

void replayKaiwa::heartsStep() {
  ConversationView& v = *view_;
  if (haertSyutugenFlg == 1) {
    v.heartsFadeStep();
    if (v.selectHeart && v.selectHeart->alpha() >= 1) haertSyutugenFlg = 0;
    return;
  }
  if (haertSyutugenFlg != 2 || !v.selectHeart) return;
  v.selectHeart->setAlpha(v.selectHeart->alpha() - kFadeStep);
  if (v.selectHeart->alpha() > 0) return;
  v.selectHeart->setVisible(false);
  v.selectHeart->setAlpha(1);
  haertSyutugenFlg = 0;
  _select_end();
}

void replayKaiwa::afterChoiceStep() {
  // The count is compared before the frame's fading: the other hearts fade for `fps` frames,
  // then the holder fades out and the branch begins once it is gone.
  if (animCnt == main->fps) {
    haertSyutugenFlg = 2;
    selectAnim = 2;
    return;
  }
  view_->fadeOtherHearts(selectNo);
  ++animCnt;
}

// Close -----------------------------------------------------------------------------------------

void replayKaiwa::_close_kaiwa() {
  ConversationView& v = *view_;
  if (v.fadeMC) {
    raiseToTop(v.fadeMC.get());
    tween = pf::Tween::fromTo(v.fadeMC, {.alpha = 0}, {.alpha = 1}, kClosingSeconds);
    tween->showAtStart();
    std::weak_ptr<pf::EventDispatcher> weak = weak_from_this();
    closeDone_ = tween->addEventListener(pf::Tween::COMPLETE, [this, weak](pf::Event&) {
      if (auto keep = weak.lock()) _close_finish();
    });
    tween->play();
  }
  // The tree's own tune plays on: fading it out here would leave the tree silent, since the
  // hand-back asks again for the tune that is still current.
  SoundMaster& sound = *main->soundMaster;
  if (sound.nowBGM() != kTreeTune) sound.stopFadeBGM(1000);
  sound.stopSEAll();
  if (!v.fadeMC) _close_finish();
}

void replayKaiwa::_close_finish() {
  closeDone_.reset();
  if (tween) tween->stop();
  setX(kParkedX);
  main->soundMaster->playFadeBGM(kTreeTune, 1000);
  if (parentMC && parentMC->treeScene) parentMC->treeScene->_startRectan(false, true);
}
