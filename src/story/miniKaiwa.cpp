/*
 * Runs one conversation from its opening cover to the scene that follows. After _init has wired
 * the taps, _start loads a conversation; taps then move through the rows to the select row, and
 * the answer goes to selectButton. That method settles points, evolution and ending in the save at
 * once, so the fading hearts, the chosen branch and the meter only present a result already
 * decided. The meter ends in _closeMeter, which either opens the evolution effect or closes the
 * conversation. _loop steps the animations each frame, while stat, closed_, selectNo and
 * selectAnim decide which taps count.
 */
#include "story/miniKaiwa.h"

#include <algorithm>
#include <iostream>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "game/HubParts.h"
#include "platform/ArtLibrary.h"
#include "story/ConversationView.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"
#include "story/kaiwaHeartMC1.h"
#include "story/kaiwaHeartMC2.h"
#include "story/meterEffect.h"
#include "story/selectEffectHikari.h"
#include "story/tyutoHenka.h"

namespace {

constexpr double kFadeStep = 0.05;
constexpr const char* kRecapHeader = "--------------------前回のお話---------------------";

// The third stage of each group of three from 4 on: 4 to 6, 7 to 9, 10 to 12 and 13 to 15. From
// these stages selectButton does not evolve the man; decideEnding can give them a happy ending.
bool finalStage(int stage) { return stage == 6 || stage == 9 || stage == 12 || stage == 15; }

// Whether `points` of 300 reach `percent`, compared in points (40 % is 120 points).
bool reaches(int points, int percent) { return points * 100 >= percent * 300; }

}  // namespace

miniKaiwa::miniKaiwa() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "miniKaiwa");
  view_ = std::make_unique<ConversationView>(*this);
  selectSitaHeart = pf::placeInHolder(*this, "selectSitaHeart", std::make_shared<kaiwaHeartMC1>());
  usirono_ensyutu = child<pf::MovieClip>("usirono_ensyutu");
  if (selectSitaHeart) {
    // The view has to exist by now, since its hosei is the offset taken off here.
    selectSitaHeart->setY(selectSitaHeart->y() - view_->hosei);
    selectSitaHeart->gotoAndStop(1);
    if (selectSitaHeart->_syutugen) selectSitaHeart->_syutugen->gotoAndStop(1);
    selectSitaHeart->setVisible(false);
  }
  if (usirono_ensyutu) {
    usirono_ensyutu->setVisible(false);
    usirono_ensyutu->setAlpha(1);
    usirono_ensyutu->gotoAndStop(2);
  }
}

miniKaiwa::~miniKaiwa() = default;

std::string miniKaiwa::where() const {
  return "kaiwa_" + std::to_string(myType) + ".txt, stage " + std::to_string(myNumber) + ", conversation " +
         std::to_string(myNum);
}

// Life cycle ------------------------------------------------------------------------------------

void miniKaiwa::_init(GameScene& owner) {
  parentMC = &owner;
  view_->init([this](int k) { _onSelect(k); });
  selectBox_reset();
  MyClickManager& taps = *main->myClickManager;
  ConversationView& v = *view_;
  taps.addEventListener(v.panel._touch_erea, [this](pf::MouseEvent&) { _touch(); });
  taps.addEventListener(v.panel.tw_btn, [this](pf::MouseEvent&) { _tw(); });
  taps.addEventListener(v.panel.backLog_btn, [this](pf::MouseEvent&) { _backLog(); });
  taps.addEventListener(v.skip_btn, [this](pf::MouseEvent&) { _skip(); });
  taps.addEventListener(self(), [this](pf::MouseEvent&) { _startMovie(); });
  taps.setDownMeido(this, 0);
  // Entry k lists the two answers other than k, so entry 2 holds 1 and 3; entry 0 only fills the
  // place so that answers can index from 1.
  selectgaiArr = {{{0, 0}, {2, 3}, {1, 3}, {1, 2}}};
}

void miniKaiwa::_start(int type, int no, int num) {
  ConversationView& v = *view_;
  pf::Value& data = main->so->data;
  // 1. The cover, the window and the parts of the last answer.
  closed_ = false;
  // The stage this conversation is played at, kept apart from the save: evolve may change
  // ikemenShinkodo in the middle, and scoring, borders and endings still need the stage the answer
  // was given at.
  konkaiShinkodo = data["ikemenShinkodo"].toInt();
  v.startCover();
  startFlg = false;
  haertSyutugenFlg = 0;
  if (usirono_ensyutu) {
    usirono_ensyutu->setVisible(false);
    usirono_ensyutu->setAlpha(1);
    usirono_ensyutu->gotoAndStop(2);
  }
  usironoDasuyo = false;
  if (selectSitaHeart) {
    selectSitaHeart->gotoAndStop(1);
    if (selectSitaHeart->_syutugen) selectSitaHeart->_syutugen->gotoAndStop(1);
    selectSitaHeart->setVisible(false);
  }
  selectHeartFlg = 0;
  selectAnim = 0;
  animCnt = 0;
  // The meter of the last answer can still be here when its conversation was skipped. meter_open
  // takes a missing meter as a sign that nothing was answered, so it must not survive into the new
  // conversation.
  if (_meterMC) {
    removeChild(_meterMC.get());
    _meterMC.reset();
  }
  // 2.-3. A new backlog, the conversation, its hearts and the recap.
  v.newBackLog();
  myType = type;
  myNumber = no;
  myNum = num;
  v.begin(type, no, num, konkaiShinkodo);
  selectBox_reset();
  // Has to follow the assignments above: the recap is chosen by myType, myNumber, myNum and
  // konkaiShinkodo.
  backLog_zenkai();
  // 4.
  stat = 1;
  selectNo = 0;
  _idx = 0;
  selectRowIdx_ = -1;
  setVisible(true);
  setAlpha(1);
  _select_tyu = false;
  zenhanNew = false;
  kouhanNew = false;
  _sinkaFlg = false;
  // 5. Row 0, typed from the first tap on.
  if (const ScriptRow* first = v.rowAt(0)) {
    // _idx names the next row to present, so it becomes 1 once row 0 is up. Column 1 carries the
    // text shared by all answers until one is chosen.
    v.presentRow(*first, 1);
    _idx = 1;
  }
  name_type = 0;
  // 6.
  parentMC->_stopAds_mh();
  sinsaCheck = main->adManager && main->adManager->sinsaCheck();
  if (sinsaCheck && main->ad_fotter) main->ad_fotter->_start();
  // 7. Skip from the start when the conversation was answered before in some play.
  if (v.skip_btn) v.skip_btn->setVisible(false);
  const pf::Value& comp = data["miniKaiwaComp"][myType][conversationIndex()];
  // miniKaiwaComp holds a 1 for each answer ever taken here. One of the three is enough, so
  // zenhanNew set to true means the part before the choice has been played before.
  for (int k = 1; k <= 3; ++k) zenhanNew = zenhanNew || comp[k].toInt() == 1;
  if (zenhanNew && v.skip_btn) v.skip_btn->setVisible(true);
  // 8. The third conversation of stage 2 or 3 leads to the continue checkpoint.
  kugiriTiming = (no == 2 || no == 3) && num == 3 ? 1 : 0;
}

// Writes the conversation before this one into the fresh backlog, following the answer the save
// holds for it. The first conversation of a number has nothing before it and leaves the log empty.
void miniKaiwa::backLog_zenkai() {
  ConversationView& v = *view_;
  if (v.back_log) v.back_log->clearText();
  if (myNum <= 1) return;
  v.log({{kRecapHeader}});
  const auto rows =
      ScriptRow::readAll(main->_tables->getHukidasiTxt(myType, myNumber, myNum - 1),
                         ScriptRow::conversationLayout(konkaiShinkodo), where() + " (the one before)");
  const StoryNames names = v.names();
  const int answers = konkaiShinkodo >= 4 ? 3 : 2;
  int a = 0;
  for (const ScriptRow& row : rows) {
    if (row.isEnd()) break;
    if (row.kind() == "select") {
      // With myNumber 2 and myNum 3 this reads slot (2 - 1) * 3 + 3 - 1 = 5, the answer given in
      // conversation 2. From here on a selects the column of the rows.
      a = main->so->data["imaSelect"][(myNumber - 1) * 3 + myNum - 1].toInt();
      if (a < 1 || a > answers) {
        std::cerr << "conversation: " << where() << ": the save holds no answer of the conversation before ("
                  << a << "); its recap stops at the choice\n";
        break;
      }
      v.log(ScriptRow::answerLog(row.text(a)));
      continue;
    }
    // The branches differ in length, so a chosen column can say end before the rows themselves run
    // out.
    if (a != 0 && row.text(a) == "end") break;
    const ScriptRow::View shown = row.view(names, *main->_tables, a == 0 ? 1 : a);
    v.log(shown.log);
  }
  name_type = 0;
  v.log({{std::string(ScriptRow::kEmptyLine)}, {std::string(52, '-')}, {std::string(ScriptRow::kEmptyLine)}});
}

void miniKaiwa::selectBox_reset() { view_->resetHearts(myNumber == 0 ? 0 : konkaiShinkodo); }

void miniKaiwa::_remove() {
  view_->release();
  main->myClickManager->removeEventListener(this);
  if (selectSitaHeart) main->myClickManager->removeEventListener(selectSitaHeart.get());
}

// Taps ------------------------------------------------------------------------------------------

void miniKaiwa::_startMovie() {
  if (view_->covering() || startFlg) return;
  startFlg = true;
  view_->showWindow();
}

// The meter exists from the answer on, but hidden and idle. It counts as showing only from
// _startAnim, which leaves the branch rows free to be tapped through before that.
bool miniKaiwa::meterShows() const { return _meterMC && _meterMC->step != meterEffect::kIdle; }

bool miniKaiwa::effectShows() const { return sinka_pop && sinka_pop->stat >= 1 && sinka_pop->stat <= 4; }

void miniKaiwa::_touch() {
  if (stat == 0 || closed_) return;
  // The hearts' holder, the meter and the effect lie above the text area; nothing of them
  // stops a tap where they leave it empty, so the text area ignores it itself.
  if (_select_tyu || selectAnim == 1 || meterShows() || effectShows()) return;
  // A tap does one thing at a time: it first completes a line still being typed, and only a later
  // tap opens the meter or brings the next row.
  if (view_->completeLine()) return;
  if (view_->branchEnds(_idx, selectNo)) {
    meter_open();
    return;
  }
  kurikaesiTouch();
}

void miniKaiwa::kurikaesiTouch() {
  ConversationView& v = *view_;
  const ScriptRow* row = v.rowAt(_idx);
  if (!row) return;
  if (row->kind() == "select" && selectNo == 0) {
    if (v.skip_btn) v.skip_btn->setVisible(false);
    v.showChoice(*row);
    haertSyutugenFlg = 1;
    // Kept because _idx moves on to the first row of the branch, while selectButton still needs
    // the answer's text from the select row.
    selectRowIdx_ = _idx;
    ++_idx;
    _select_tyu = true;
    return;
  }
  v.nextRow(*row, selectNo == 0 ? 1 : selectNo);
  name_type = 0;
  ++_idx;
}

// Continues once the answer hearts have gone. A branch without rows of its own leads straight to
// the meter; otherwise its first row appears without waiting for a tap.
void miniKaiwa::_select_end() {
  ConversationView& v = *view_;
  _select_tyu = false;
  if (v.branchEnds(_idx, selectNo)) {
    meter_open();
    return;
  }
  pf::Value& data = main->so->data;
  // The flag goes to the save together with the tutorial and is flushed right away, so the
  // tutorial comes up once, even if the game ends before the conversation does.
  if (data["saw_henkaMeter"].toInt() == 0) {
    data["saw_henkaMeter"] = 1;
    tyuto_henka = tyutoHenka::create();
    tyuto_henka->setName("tyuto_henka");
    tyuto_henka->setPosition(0, 0);
    addChild(tyuto_henka);
    main->so->flush();
  }
  v.presentRow(*v.rowAt(_idx), selectNo);
  name_type = 0;
  ++_idx;
}

void miniKaiwa::_skip() {
  if (stat == 0 || closed_ || meterShows() || effectShows()) return;
  ConversationView& v = *view_;
  // Answered before: on to the choice, without a sound.
  if (zenhanNew && !_select_tyu && selectNo == 0) {
    while (!_select_tyu && !closed_) {
      // kurikaesiTouch does nothing when there is no row left, so without this test a script
      // lacking a select row would keep the loop running forever.
      if (v.branchEnds(_idx, 0)) {
        closeUnscored();
        return;
      }
      kurikaesiTouch();
    }
    return;
  }
  if (!kouhanNew || selectNo == 0) return;
  if (selectAnim == 1) {
    main->soundMaster->playSE("button");
    _close_kaiwa();
  } else if (selectAnim == 2) {
    main->soundMaster->playSE("button");
    if (_sinkaFlg) {
      skipToEvolution();
    } else {
      _close_kaiwa();
    }
  }
}

// Jumps from the middle of the branch to the evolution effect. The meter goes without being
// played, as its result is already in the save, and the remaining rows still pass through
// kurikaesiTouch rather than being dropped.
void miniKaiwa::skipToEvolution() {
  if (_meterMC) {
    removeChild(_meterMC.get());
    _meterMC.reset();
  }
  if (selectSitaHeart) selectSitaHeart->setVisible(false);
  selectHeartFlg = 0;
  _sinkaEffeOpen();
  ConversationView& v = *view_;
  while (!v.branchEnds(_idx, selectNo)) kurikaesiTouch();
  // Presents of the rows passed opened on top: the effect covers them.
  if (sinka_pop) raiseToTop(sinka_pop.get());
}

void miniKaiwa::_backLog() {
  if (stat == 0) return;
  view_->openBackLog();
}

void miniKaiwa::_tw() { view_->share(); }

void miniKaiwa::closeUnscored() {
  std::cerr << "conversation: " << where() << " has no select row before its rows run out; it closes unscored\n";
  // Nothing was answered: this is no stage's finished third conversation.
  kugiriTiming = 0;
  _close_kaiwa();
}

// Frame step ------------------------------------------------------------------------------------

void miniKaiwa::_loop() {
  ConversationView& v = *view_;
  // 1.-2. The opening cover, then the first tap.
  if (v.coverStep()) return;
  // Nothing below moves until the first tap has set startFlg and shown the window.
  if (!startFlg) return;
  const auto keep = self();  // a close may drop the player from the hub
  chosenHeartStep();                           // 3.
  v.presentStep();                             // 4.
  backEffectStep();                            // 5.
  if (sinka_pop) sinka_pop->_loop();           // 6.
  if (haertSyutugenFlg == 1) {                 // 7.
    v.heartsFadeStep();
    if (v.selectHeart && v.selectHeart->alpha() >= 1) haertSyutugenFlg = 0;
  }
  if (selectAnim == 1) afterChoiceStep();      // 8.
  v.typeStep(_select_tyu);                     // 9.
  // The copy keeps the meter alive through its own step, even if _closeMeter resets the member
  // meanwhile.
  if (const auto meter = _meterMC) {           // 10.
    keepChosenHeartOverMeter();
    meter->_loop();
  }
  v.portraitStep();                            // 11.
  v.backLogStep();                             // 12.
  // Stepped through a copy because deleateHikariMC erases from hikariArray, which would upset a
  // loop running over the array itself.
  const auto flying = hikariArray;             // 13.
  for (const auto& h : flying) h->_loop();
  if (hikariArray.empty()) effectFlg = false;
}

void miniKaiwa::keepChosenHeartOverMeter() {
  // Right above the meter rather than on top: a present or the tutorial opened since stays
  // over both.
  if (!selectSitaHeart || !_meterMC) return;
  const int meter = getChildIndex(_meterMC.get());
  const int heart = getChildIndex(selectSitaHeart.get());
  if (meter < 0 || heart < 0 || heart == meter + 1) return;
  // Taking the heart out first shifts the parts above it down by one. With the heart at 3 and the
  // meter at 5, the meter drops to 4 and index 5 lies right above it; with the heart at 8 the
  // meter stays at 5 and the heart goes to 6.
  setChildIndex(selectSitaHeart.get(), heart < meter ? meter : meter + 1);
}

void miniKaiwa::chosenHeartStep() {
  if (!selectSitaHeart) return;
  // State 1 has no end of its own: the heart stays at full alpha until the state changes. State 2
  // returns to 0 after hiding the heart, with its alpha restored for the next use.
  if (selectHeartFlg == 1) {
    selectSitaHeart->setAlpha(std::min(1.0, selectSitaHeart->alpha() + kFadeStep));
  } else if (selectHeartFlg == 2) {
    selectSitaHeart->setAlpha(selectSitaHeart->alpha() - kFadeStep);
    if (selectSitaHeart->alpha() <= 0) {
      selectSitaHeart->setVisible(false);
      selectSitaHeart->setAlpha(1);
      if (selectSitaHeart->_syutugen) selectSitaHeart->_syutugen->gotoAndStop(1);
      selectHeartFlg = 0;
    }
  }
}

void miniKaiwa::backEffectStep() {
  if (!usironoDasuyo || !usirono_ensyutu) return;
  usirono_ensyutu->setAlpha(usirono_ensyutu->alpha() + kFadeStep);
  if (usirono_ensyutu->alpha() >= 1) {
    usirono_ensyutu->setAlpha(1);
    usironoDasuyo = false;
  }
}

void miniKaiwa::afterChoiceStep() {
  ConversationView& v = *view_;
  // animCnt starts at 0 and grows once a call, so at 24 frames a second the first 24 calls only
  // fade and the 25th moves on. selectAnim 2 then keeps _loop from calling this step again.
  if (animCnt == main->fps) {
    if (v.selectHeart) {
      v.selectHeart->setVisible(false);
      v.selectHeart->setAlpha(1);
    }
    selectAnim = 2;
    _select_end();
  }
  v.fadeOtherHearts(selectNo);
  if (v.selectHeart) v.selectHeart->setAlpha(v.selectHeart->alpha() - kFadeStep);
  ++animCnt;
}

// Close -----------------------------------------------------------------------------------------

void miniKaiwa::_close_kaiwa() {
  // The skip button, the end of the meter and an unscored close all lead here. The first one wins;
  // a second pass would finish the conversation with the hub twice.
  if (closed_) return;
  closed_ = true;
  stat = 0;
  GameScene& hub = *parentMC;
  pf::Value& data = main->so->data;
  hub.kaiwa_finish();
  if (data["endStat"].toInt() > 0) hub._end_kaisi();
  main->soundMaster->stopSEAll();
  hub.heyaScene->soTyudanSyori();
  // The checkpoint is tested before a pending episode, so when the third conversation of stage 2
  // or 3 also sets an episode, the player is sent to the checkpoint first.
  if (kugiriTiming == 1) {
    data["tudukerukaFlg"] = 1;
    main->sceneController->toScene("TudukeruScene");
  } else if (data["endNo"].toInt() > 0 && data["endStat"].toInt() == 0) {
    main->soundMaster->stopFadeBGM(1000);
    hub._end_kaisi();
  } else if (data["endStat"].toInt() > 0) {
    // The pre-ending effect plays on over the player; the next flush takes the state.
    main->soundMaster->stopFadeBGM(2000);
    return;
  } else {
    main->sceneController->toScene("GameScene");
  }
  main->so->flush();
}

// The choice ------------------------------------------------------------------------------------

void miniKaiwa::selectButton(int k) {
  // selectNo stays set until the next _start, so a conversation takes one answer and a second tap
  // on a heart cannot score again.
  if (selectNo != 0 || stat == 0 || closed_) return;
  ConversationView& v = *view_;
  pf::Value& data = main->so->data;
  Tables& tables = *main->_tables;
  const ScriptRow* selectRow = v.rowAt(selectRowIdx_);
  const std::string answer = selectRow ? selectRow->text(k) : std::string();
  const int stage = konkaiShinkodo;
  const int index = conversationIndex();

  // 1.-4.
  selectNo = k;
  _sinkaFlg = false;
  // Runs 1, 2, 0, so each third answer brings it back to 0, which decideEnding takes as the moment
  // for an episode.
  data["num_kaiwa"] = (data["num_kaiwa"].toInt() + 1) % 3;
  // The score has two meanings. Below stage 4 it names a side, 1 for left and 2 for right; from
  // stage 4 it is a grade, 0 for bad, 1 for good and 2 for great.
  int score = tables.getSentakuTokuten(myType, myNumber, myNum, k);
  if (stage < 4 && score != 1 && score != 2) {
    // Every answer of stages 1 to 3 takes a side: answer 1 the left, answer 2 the right.
    std::cerr << "conversation: " << where() << ": answer " << k << " scores " << score
              << ", which names no side; it counts for the side of its place\n";
    score = k == 2 ? 2 : 1;
  }
  // 5. The chosen heart under the meter, from stage 4.
  if (stage >= 4 && selectSitaHeart) {
    selectSitaHeart->_heartChange(myType, stage);
    selectSitaHeart->uwagakiBmp();
    selectSitaHeart->setText(answer);
    selectSitaHeart->setVisible(true);
    selectSitaHeart->setAlpha(0);
    selectHeartFlg = 1;
    if (selectSitaHeart->_syutugen) selectSitaHeart->_syutugen->playFrom(1);
  }
  // 6.-8. Light hearts, the sound, the back effect of a great answer.
  if (score != 0) selectTouchEff(score);
  const char* sound = stage < 4 ? "select" : score == 1 ? "kaitoSankaku" : score == 0 ? "kaitoBatu" : "kaitoMaru";
  main->soundMaster->playSE(sound);
  if (stage >= 4 && score == 2 && usirono_ensyutu) {
    usirono_ensyutu->setVisible(true);
    usirono_ensyutu->setAlpha(0);
    usirono_ensyutu->gotoAndPlay(2);
    usironoDasuyo = true;
  }
  // 9. An answer taken before may skip its branch.
  pf::ValueRef taken = data["miniKaiwaComp"][myType][index][k];
  // The mark is set on the first use of this answer, and the skip button is hidden for that
  // branch. Later plays find it set, and kouhanNew then lets _skip pass over the branch.
  if (taken.toInt() == 0) {
    taken = 1;
    kouhanNew = false;
    if (v.skip_btn) v.skip_btn->setVisible(false);
  } else {
    kouhanNew = true;
    if (v.skip_btn) v.skip_btn->setVisible(true);
  }
  // 10.-12.
  v.log(ScriptRow::answerLog(answer));
  name_type = 0;
  // The next conversation's recap reads this slot to know which branch to follow.
  data["imaSelect"][index] = k;
  selectAnim = 1;
  animCnt = 0;
  if (ChoiceHeart* chosen = v.heart(k)) chosen->playFrom(1);
  // 13. The meter starts from the points, counts and successors before this answer.
  const pf::Value& meter = data["meterMatome"];
  _meterMC = std::make_shared<meterEffect>();
  _meterMC->setName("meterMC");
  _meterMC->_init(stage < 4 ? scaleClipName(meter[1].toInt(), meter[2].toInt(), score) : meterEffect::kSecondHalf,
                  *this);
  _meterMC->setPosition(kMeterX, kMeterY);
  _meterMC->setVisible(false);
  addChild(_meterMC);
  // The meter was just added above everything, so the lights already flying are lifted over it
  // again.
  for (const auto& h : hikariArray) raiseToTop(h.get());
  // 14.-17.
  const bool deciding = parentMC->_get_endNo() != 0;
  int points = data["meterMatome"][0].toInt();
  if (stage >= 4) {
    if (score == 0) {
      points = std::max(0, points - 20);
      _meterMC->ten_minus();
    } else if (score == 1) {
      points += 10;
      _meterMC->ten_plus();
    } else {
      points += 20;
      _meterMC->niten_plus();
    }
    data["meterMatome"][0] = points;
    // From stage 4 an evolution has to be earned. At stage 4, 110 points and a good answer make
    // 120, exactly 40 % of 300, which is enough; at 109 the answer falls one point short.
    if (deciding && !finalStage(stage) && reaches(points, boderCheck(stage))) evolve(points);
  } else {
    points += 20;
    data["meterMatome"][0] = points;
    const int side = score == 1 ? 1 : 2;
    // These counts choose the scale clip of the next answer, which is why the meter above was made
    // before they change.
    data["meterMatome"][side] = data["meterMatome"][side].toInt() + 1;
    if (deciding) evolve(points);
  }
  // The plain background comes first because decideEnding may replace it with the white or black
  // one.
  showMeterBackground("_tyairo");
  if (deciding) decideEnding(points);
  main->so->flush();
}

// left and right are the counts before this answer. With 1 and 0, an answer to the right evens
// them out and gives hidariheikoEffect; with 2 and 0 the left stays ahead and the clip is
// hidarimigiEffect. The migi names mirror this for a heavier right side.
std::string miniKaiwa::scaleClipName(int left, int right, int score) {
  const bool toLeft = score == 1;
  if (left == right) return toLeft ? "heikohidariEffect" : "heikomigiEffect";
  if (left > right) {
    if (toLeft) return "hidarihidariEffect";
    return left == 1 ? "hidariheikoEffect" : "hidarimigiEffect";
  }
  if (!toLeft) return "migimigiEffect";
  return right == 1 ? "migiheikoEffect" : "migihidariEffect";
}

void miniKaiwa::evolve(int points) {
  pf::Value& data = main->so->data;
  const int before = data["ikemenShinkodo"].toInt();
  parentMC->Evolution();
  // A stage without a successor does not evolve (the hub reports it).
  _sinkaFlg = data["ikemenShinkodo"].toInt() != before;
  if (!_sinkaFlg) return;
  parentMC->heya_kigenHozon();
  data["totyuper"][data["ikemenShinkakaisu"].toInt() + 1] = points;
}

void miniKaiwa::decideEnding(int points) {
  pf::Value& data = main->so->data;
  GameScene& hub = *parentMC;
  const int stage = konkaiShinkodo;
  const int now = data["ikemenShinkodo"].toInt();
  // The first case needs tyouhukuEnd, which the last case sets once a final stage's episode has
  // been given. From then on a deciding answer there ends the story: 240 points or more, 80 % of
  // 300, give the happy ending and fewer the bad one.
  if (finalStage(stage) && data["tyouhukuEnd"].toInt() == 1) {
    if (reaches(points, 80)) {
      hub._end_set(0, getHappyNo(), false, true, false);
      showMeterBackground("_white");
      data["endStat"] = 1;
    } else {
      hub._end_set(0, getBadNo(), true, false, false);
      showMeterBackground("_black");
      data["endStat"] = 2;
    }
  } else if (now >= 4 && now == stage && !reaches(points, boderCheck(stage))) {
    hub._end_set(0, getBadNo(), true, false, false);
    showMeterBackground("_black");
    data["endStat"] = 2;
  } else if (data["num_kaiwa"].toInt() == 0) {
    hub._end_set(data["humanType"].toInt(), now, false, false, false);
    if (finalStage(now)) data["tyouhukuEnd"] = 1;
  }
}

void miniKaiwa::showMeterBackground(const char* layer) {
  if (!_meterMC || !_meterMC->_haikei) return;
  for (const char* name : {"_tyairo", "_white", "_black"}) {
    if (auto part = _meterMC->_haikei->getChildByName(name)) part->setVisible(std::string_view(name) == layer);
  }
}

void miniKaiwa::selectTouchEff(int score) {
  if (effectFlg || !hikariArray.empty()) return;
  ConversationView& v = *view_;
  ChoiceHeart* chosen = v.heart(selectNo);
  if (!chosen) return;
  // The heart's origin is taken through global coordinates because the heart and the lights have
  // different parents.
  const pf::Point at = globalToLocal(chosen->localToGlobal({0, 0}));
  const int now = main->so->data["ikemenShinkodo"].toInt();
  const auto next = main->_tables->getEvoNo(now);
  // Runs before evolve, so the successors are still those of the stage answered at. From stage 4
  // the number is reduced to its branch head; should the successor be 0, returnNo falls back on
  // the current stage.
  const int number = konkaiShinkodo < 4 ? next[static_cast<std::size_t>(score == 1 ? 0 : 1)] : returnNo(next[0]);
  const auto me = std::static_pointer_cast<miniKaiwa>(self());
  for (int i = 0, n = score == 1 ? 10 : 20; i < n; ++i) {
    auto light = std::make_shared<selectEffectHikari>();
    light->setPosition(at.x, at.y);
    addChild(light);
    light->_init(me, number);
    hikariArray.push_back(light);
  }
  effectFlg = true;
  if (v.selectHeart) raiseToTop(v.selectHeart.get());
}

void miniKaiwa::deleateHikariMC(selectEffectHikari* heart) {
  auto it = std::find_if(hikariArray.begin(), hikariArray.end(), [&](const auto& h) { return h.get() == heart; });
  if (it == hikariArray.end()) return;
  // Holds the light until the end of the call, since erasing it from the array may drop an owner
  // while removeChild still needs the pointer.
  const auto keep = *it;
  hikariArray.erase(it);
  removeChild(heart);
}

int miniKaiwa::boderCheck(int stage) {
  switch (stage) {
    case 5: case 8: case 11: case 14: return 60;
    default: return 40;
  }
}

// Bad endings are numbered twelve to a man type, one for each stage from 4 to 15. Type 1 at stage
// 4 gives 1 and at stage 15 gives 12; type 2 at stage 4 gives 12 + 4 - 3 = 13.
int miniKaiwa::getBadNo() const {
  const pf::Value& data = main->so->data;
  return (data["humanType"].toInt() - 1) * 12 + data["ikemenShinkodo"].toInt() - 3;
}

// Happy endings are numbered four to a man type, one for each final stage. Type 1 gives 1 at stage
// 6 and 4 at stage 15; type 2 at stage 9 gives 4 + 3 - 1 = 6.
int miniKaiwa::getHappyNo() const {
  const pf::Value& data = main->so->data;
  return (data["humanType"].toInt() - 1) * 4 + data["ikemenShinkodo"].toInt() / 3 - 1;
}

int miniKaiwa::returnNo(int stage) const {
  if (stage == 0) stage = main->so->data["ikemenShinkodo"].toInt();
  // The integer division drops the place within the group: stage 9 gives 4 + 5 / 3 * 3 = 7, the
  // first of 7 to 9.
  if (stage >= 4 && stage <= 15) return 4 + (stage - 4) / 3 * 3;
  return 0;
}

// After the branch ------------------------------------------------------------------------------

void miniKaiwa::meter_open() {
  if (!_meterMC) {
    // Only a script without a select row gets here with no meter.
    closeUnscored();
    return;
  }
  _meterMC->_startAnim();
}

void miniKaiwa::_closeMeter() {
  // Called from the meter's own script on frame 49, so the local copy keeps the meter alive until
  // that script has returned.
  if (const auto meter = _meterMC) {
    removeChild(meter.get());
    _meterMC.reset();
  }
  if (_sinkaFlg) {
    _sinkaEffeOpen();
  } else {
    _close_kaiwa();
  }
}

void miniKaiwa::_sinkaEffeOpen() {
  // Made on the first evolution and kept; later ones reuse it, starting transparent and on top of
  // the other parts.
  if (!sinka_pop) {
    sinka_pop = hubParts().sinkaEffect();
    sinka_pop->setName("sinka_pop");
    sinka_pop->setPosition(0, 0);
    addChild(sinka_pop);
    sinka_pop->_init(*this);
  }
  sinka_pop->setVisible(true);
  sinka_pop->setAlpha(0);
  raiseToTop(sinka_pop.get());
  const pf::Value& memory = main->so->data["evoMemory"];
  int level = 0;
  for (int k = 1; k <= 5; ++k) {
    // Ends on the highest filled entry. With entries 1 and 2 filled, level is 2 and the effect is
    // given entry 1 as the stage before and entry 2 as the new one.
    if (memory[k].toInt() != 0) level = k;
  }
  sinka_pop->_set_map(memory[level - 1].toInt(), memory[level].toInt());
}
