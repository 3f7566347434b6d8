/*
 * Shows a stage conversation row by row for a player that decides when each step happens. `init`
 * runs once; each start then needs `begin`, which loads the rows, before a row can be shown.
 * `presentRow` sends a row's tags, plate, log entries and text to the portrait, panel, backlog and
 * typewriter, and the step methods move the cover, typing, portrait and hearts on. The type and
 * stages stored by `begin` steer the pictures and the number of answers from then on.
 */
#include "story/ConversationView.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"
#include "story/kaiwaHeartMC1.h"
#include "story/kaiwaHeartMC2.h"
#include "story/kaiwaPrePop.h"

namespace {

constexpr double kTwoAnswerY = -61, kSide = 164;
constexpr double kTopY = -194, kBottomY = 95;

}  // namespace

ConversationView::ConversationView(pf::MovieClip& p) : main(*Main::getInstance()), player(p) {
  panel = ConversationPanel(player.child<pf::MovieClip>("kaiwabu"));
  _haikei = player.child<pf::DisplayObjectContainer>("_haikei");
  ikemenDummy = player.child<pf::DisplayObjectContainer>("ikemenDummy");
  selectHeart = player.child<pf::DisplayObjectContainer>("selectHeart");
  fadeMC = player.getChildByName("fadeMC");
  skip_btn = player.getChildByName("skip_btn");
  if (panel.kaiwa_txt) textWrite = std::make_unique<TextWrite>(panel.kaiwa_txt);
  hosei = MainShori::hosei(main);
  // Both shifts are relative to the position in the art, so they may be applied just once for a
  // player.
  if (skip_btn) skip_btn->setY(skip_btn->y() - hosei);
  if (panel.clip) panel.clip->setY(panel.clip->y() + hosei);
}

// Defined here because the header only declares TextWrite, and destroying its `unique_ptr` needs
// the full type.
ConversationView::~ConversationView() = default;

void ConversationView::init(std::function<void(int)> onSelect) {
  onSelect_ = std::move(onSelect);
  background.attach(_haikei, main.bitmapDataMaster->getHaikei(1));
  if (!portrait) portrait = std::make_unique<StoryPortrait>(ikemenDummy);
  if (panel.clip) panel.clip->gotoAndStop(6);
}

// A start -------------------------------------------------------------------------------------

void ConversationView::startCover() {
  if (fadeMC) {
    fadeMC->setVisible(true);
    fadeMC->setAlpha(1);
  }
  covering_ = true;
  coverFrames_ = 0;
  if (panel.clip) panel.clip->setVisible(false);
  if (selectHeart) {
    selectHeart->setVisible(false);
    selectHeart->setAlpha(1);
  }
  heartsFading_ = false;
}

bool ConversationView::coverStep() {
  if (!covering_) return false;
  // Counted, so the cover is gone on the 100th frame exactly.
  ++coverFrames_;
  // Frame 25 gives 0.75 and frame 100 gives 0. Frame 100 still returns true; the first false comes
  // on the call after it.
  if (fadeMC) fadeMC->setAlpha(1.0 - static_cast<double>(coverFrames_) / kCoverFrames);
  if (coverFrames_ >= kCoverFrames) {
    if (fadeMC) fadeMC->setVisible(false);
    covering_ = false;
  }
  return true;
}

void ConversationView::newBackLog() {
  if (back_log) {
    // Replacing the pointer alone would not take the old popup off the player's display list.
    back_log->_remove();
    back_log->removeFromParent();
  }
  back_log = std::make_shared<backLogPop>();
  back_log->setName("back_log");
  back_log->setPosition(backLogPop::kParkedX, 0);
  back_log->setVisible(false);
  player.addChild(back_log);
  back_log->scroll_init();
  back_log->clearText();
}

// `stage` picks the script and the portrait pictures, while `layoutStage` picks the column layout
// and the number of answers: 3 from layout stage 4 on, 2 below.
void ConversationView::begin(int type, int stage, int num, int layoutStage) {
  type_ = type;
  stage_ = stage;
  num_ = num;
  layoutStage_ = layoutStage;
  if (portrait) portrait->reset();
  if (ikemenDummy) {
    ikemenDummy->setVisible(true);
    ikemenDummy->setAlpha(1);
    ikemenDummy->setScale(1);
    ikemenDummy->setY(StoryPortrait::kNormalY);
  }
  const std::string where = "kaiwa_" + std::to_string(type) + ".txt, stage " + std::to_string(stage) +
                            ", conversation " + std::to_string(num);
  kaiwaArray = ScriptRow::readAll(main._tables->getHukidasiTxt(type, stage, num),
                                  ScriptRow::conversationLayout(layoutStage), where);
}

void ConversationView::showWindow() {
  if (panel.clip) panel.clip->setVisible(true);
}

// Rows ----------------------------------------------------------------------------------------

const ScriptRow* ConversationView::rowAt(int idx) const {
  if (idx < 0 || static_cast<std::size_t>(idx) >= kaiwaArray.size()) return nullptr;
  return &kaiwaArray[static_cast<std::size_t>(idx)];
}

bool ConversationView::completeLine() { return textWrite && textWrite->textAllWrite(); }

bool ConversationView::branchEnds(int idx, int answer) const {
  const ScriptRow* row = rowAt(idx);
  // A missing row ends any branch, so a script without a closing "end" still stops after its last
  // row.
  return !row || (answer > 0 && row->text(answer) == "end");
}

StoryNames ConversationView::names() const {
  const pf::Value& ikeName = main.so->data["ikeName"];
  return {ikeName[1].toString(), ikeName[2].toString(), type_};
}

void ConversationView::presentRow(const ScriptRow& row, int answer) {
  const ScriptRow::View view = row.view(names(), *main._tables, answer);
  if (textWrite) {
    // The old line goes first and the size is set before new text is added, so the new line is
    // typed in its own size from the start.
    textWrite->clearText();
    applyTextSize(*textWrite, view.tags, kSmallSize);
  }
  actTags(view.tags);
  panel.setPlate(view.speaker, view.plate);
  name_type = static_cast<int>(view.speaker.kind);
  log(view.log);
  name_type = 0;
  if (textWrite) {
    textWrite->addText(view.typed);
    textWrite->writeStart();
  }
}

void ConversationView::nextRow(const ScriptRow& row, int answer) {
  // The man is settled first, so the new row's portrait tags start from a finished state and not
  // from a running fade.
  if (portrait) portrait->nextRow();
  presentRow(row, answer);
}

void ConversationView::actTags(const std::vector<EffectTag>& tags) {
  SoundMaster& sound = *main.soundMaster;
  int presentNo = 0;
  int wordType = type_;
  for (const EffectTag& t : tags) {
    switch (t.kind) {
      case EffectTag::Kind::Vib: panel.shake(); break;
      case EffectTag::Kind::Bgm:
        // The running tune fades out for every tune tag; value 0 starts no new one, so it leaves
        // silence.
        sound.stopFadeBGM(1000);
        if (t.value != 0) {
          if (fadeInTunes) {
            sound.playFadeBGM(t.tuneName(), 1000);
          } else {
            sound.playBGM(t.tuneName());
          }
        }
        break;
      case EffectTag::Kind::Haikei: background.set(main.bitmapDataMaster->getHaikei(t.value)); break;
      case EffectTag::Kind::Se: sound.playSE(t.soundName()); break;
      // The word of a portrait tag names the man type whose pictures it shows.
      case EffectTag::Kind::Portrait: wordType = t.code.type(); break;
      case EffectTag::Kind::Present: presentNo = t.value; break;
      default: break;  // sizes before the cues; fade and zoom with the portrait
    }
  }
  // Applied after the loop, because a portrait tag anywhere in the cell decides the type handed
  // over for the whole cell; with several, the last one counts.
  if (portrait) portrait->applyTags(tags, wordType, stage_, *main.bitmapDataMaster);
  // Opened after the other cues and at most once per cell; of several present tags the last number
  // counts.
  if (presentNo != 0) openPresent(presentNo);
}

void ConversationView::log(const std::vector<ScriptRow::LogEntry>& entries) {
  if (!back_log) return;
  for (const ScriptRow::LogEntry& e : entries) back_log->addText(type_, e.text, e.breaks);
}

// The choice ----------------------------------------------------------------------------------

template <class Heart>
void ConversationView::makeHeart(std::shared_ptr<Heart>& heart, int number) {
  // A heart is made once and reused by later starts, which also keeps its tap listener from being
  // added twice.
  if (heart) return;
  heart = std::make_shared<Heart>();
  heart->setName("heartMC" + std::to_string(number));
  heart->_init(number);
  if (selectHeart) selectHeart->addChild(heart);
  Heart* h = heart.get();
  // The listener keeps `this` and a bare heart pointer, so `release` has to end the registration
  // before the view is destroyed.
  main.myClickManager->addEventListener(heart, [this, h](pf::MouseEvent&) {
    if (onSelect_) onSelect_(h->_number());
  });
}

void ConversationView::place(ChoiceHeart* heart, double x, double y) {
  if (heart) heart->setPosition(x, y);
}

void ConversationView::resetHearts(int stage) {
  if (textWrite) textWrite->clearText();
  makeHeart(heartMC1, 1);
  makeHeart(heartMC2, 2);
  // Both hearts first get the neutral picture and the two-answer places; the code below changes
  // what differs for the stage.
  for (ChoiceHeart* h : {heart(1), heart(2)}) h->_heartChange(0, 0);
  place(heartMC1.get(), -kSide, kTwoAnswerY);
  place(heartMC2.get(), kSide, kTwoAnswerY);
  if (stage == 0) return;
  if (stage < 4) {
    const auto next = main._tables->getEvoNo(stage);
    // `type_` comes from `begin`, which therefore has to run first for the right man's successors
    // to appear.
    heartMC1->_heartChange(type_, next[0]);
    heartMC2->_heartChange(type_, next[1]);
    if (heartMC3) heartMC3->setVisible(false);
    return;
  }
  makeHeart(heartMC3, 3);
  // This also makes the third heart visible again if an earlier start at stages 1 to 3 hid it.
  heartMC3->_heartChange(0, 0);
  place(heartMC1.get(), 0, kTopY);
  place(heartMC2.get(), -kSide, kBottomY);
  place(heartMC3.get(), kSide, kBottomY);
}

ChoiceHeart* ConversationView::heart(int k) const {
  switch (k) {
    case 1: return heartMC1.get();
    case 2: return heartMC2.get();
    case 3: return heartMC3.get();
    default: return nullptr;
  }
}

void ConversationView::showChoice(const ScriptRow& selectRow) {
  actTags(EffectTag::parse(selectRow.tags(1)));
  if (selectHeart) {
    selectHeart->setVisible(true);
    // The holder is visible but clear; `heartsFadeStep` then raises it by 0.05 a call, so it takes
    // about 20 calls to become opaque.
    selectHeart->setAlpha(0);
  }
  heartsFading_ = true;
  for (int k = 1; k <= answerCount(); ++k) {
    if (ChoiceHeart* h = heart(k)) h->setText(selectRow.text(k));
  }
}

void ConversationView::heartsFadeStep() {
  if (!heartsFading_ || !selectHeart) return;
  selectHeart->setAlpha(selectHeart->alpha() + kFadeStep);
  if (selectHeart->alpha() >= 1) {
    // Cut back to exactly 1, since the added steps can overshoot.
    selectHeart->setAlpha(1);
    heartsFading_ = false;
  }
}

void ConversationView::fadeOtherHearts(int k) {
  for (int other = 1; other <= answerCount(); ++other) {
    ChoiceHeart* h = heart(other);
    // Heart `k` keeps its opacity. From 1 the others reach 0 after about 20 calls, and the caller
    // decides how often this runs.
    if (other != k && h) h->setAlpha(h->alpha() - kFadeStep);
  }
}

// Buttons and popups --------------------------------------------------------------------------

void ConversationView::openBackLog() {
  if (!back_log) return;
  back_log->setX(0);
  back_log->setVisible(true);
  main.soundMaster->playSE("button");
}

void ConversationView::share() {
  // The message is built from the text in the field, so sharing while a line types would send only
  // part of it.
  if (textWrite && textWrite->isStart()) return;
  panel.share(main, names().given, ConversationPanel::Narration::Alone);
}

void ConversationView::openPresent(int number) { kaiwaPrePop::openIn(player, prePop, number); }

void ConversationView::presentStep() {
  if (prePop) prePop->closeStep();
}

void ConversationView::typeStep(bool choiceShown) {
  if (!textWrite) return;
  // The step runs before the check, so the tap mark can appear in the same call that finishes the
  // line. A shown choice keeps it hidden.
  textWrite->writeLoop();
  panel.showTapMark(textWrite->isStart() || choiceShown);
}

void ConversationView::portraitStep() {
  if (portrait) portrait->step(main.fps);
}

void ConversationView::backLogStep() {
  if (back_log) back_log->_loop();
}

void ConversationView::release() {
  MyClickManager& taps = *main.myClickManager;
  for (const pf::DisplayObjectPtr& e : {panel._touch_erea, panel.tw_btn, panel.backLog_btn, skip_btn}) {
    if (e) taps.removeEventListener(e.get());
  }
  for (ChoiceHeart* h : {heart(1), heart(2), heart(3)}) {
    if (h) taps.removeEventListener(h);
  }
  if (prePop) taps.removeEventListener(prePop.get());
  if (back_log) {
    back_log->_remove();
    back_log->removeFromParent();
    back_log.reset();
  }
  // With the rows gone `rowAt` returns null for every index until the next `begin`; row pointers
  // it gave out earlier are no longer valid.
  kaiwaArray.clear();
}
