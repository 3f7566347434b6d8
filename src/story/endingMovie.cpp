/*
 * Plays one ending story as a conversation that moves on by taps. _init must come first: it stores
 * the host and attaches the background. _setEndingNo then looks the story up, resets the clip,
 * loads the rows and presents row 0. firstTap sends the heading away and sets startFlg, after
 * which _loop steps the typewriter, the portrait and the backlog. advance completes the text being
 * typed or presents row _idx; after the last row, or on skip, close covers the picture and the
 * host is told. stat is 1 while a story runs and 0 once it ends.
 */
#include "story/endingMovie.h"

#include "core/AdApi.h"
#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyClickManager.h"
#include "core/Pro.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/GameScene.h"
#include "platform/ArtLibrary.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"
#include "story/kaiwaPrePop.h"

namespace {

void ignorePointer(pf::DisplayObjectContainer* holder) {
  if (!holder) return;
  holder->setMouseEnabled(false);
  holder->setMouseChildren(false);
}

void setText(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
  if (field) field->setText(text);
}

}  // namespace

endingMovie::endingMovie() : main(*Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "endingMovie");
  panel_ = ConversationPanel(child<pf::MovieClip>("kaiwabu"));
  haikei_ = child<pf::DisplayObjectContainer>("_haikei");
  obi_ = child<pf::MovieClip>("_obi");
  obiTitle_ = child<pf::TextField>("_obi._anim._titleTxt");
  midasi_ = child<pf::MovieClip>("midasi");
  titleObi_ = child<pf::MovieClip>("title_obi");
  skip_btn_ = child<pf::MovieClip>("skip_btn");
  fadeMC_ = child<pf::DisplayObjectContainer>("fadeMC");
  auto holder = child<pf::DisplayObjectContainer>("ikemenDummy");
  portrait_ = std::make_unique<StoryPortrait>(holder);

  if (panel_.kaiwa_txt) textWrite = std::make_unique<TextWrite>(panel_.kaiwa_txt);
  hosei = MainShori::hosei(main);
  // The shift is added to the art's own positions, so it belongs here, where it runs once: with a
  // hosei of 40, a button at y 100 moves to 60 and a panel at 500 to 540.
  if (skip_btn_) skip_btn_->setY(skip_btn_->y() - hosei);
  if (obi_) obi_->setY(obi_->y() - hosei);
  if (panel_.clip) panel_.clip->setY(panel_.clip->y() + hosei);
  ignorePointer(holder.get());
  ignorePointer(haikei_.get());
}

endingMovie::~endingMovie() = default;

StoryNames endingMovie::names() const { return {main.pro->hinan_name_m, main.pro->hinan_name_n, myType}; }

void endingMovie::_init(IFEndingHost& host) {
  parentMC = &host;
  background_.attach(haikei_, main.bitmapDataMaster->getHaikei(1));
}

// Starting a story ------------------------------------------------------------------------------

void endingMovie::_setEndingNo(int no, bool bad, bool happy, bool isNew_, bool replay) {
  // The pending ending in the save belongs to the host; a story never touches it.
  endingNo = no;
  // Both flags decide which tables are read, so they are set before lookUpStory. Bad is tested
  // first below, so it wins if both are set; with neither set the story is an ordinary episode.
  isBad = bad;
  isHappy = happy;
  isNew = isNew_;
  isReplay = replay;
  const Story story = lookUpStory();
  myType = story.type;
  myStage = story.stage;

  registerTaps();
  showHeading(story);
  // Must precede the first row: it creates the backlog that presentRow writes to and empties the
  // typewriter.
  resetForStory(story);

  // Row 0 is presented while the heading shows, but its text waits untyped until the first tap
  // lets _loop run. Without a row _idx stays 0, and the first advance closes the story.
  if (const ScriptRow* first = ScriptRow::storyRow(kaiwaArray, 0)) {
    presentRow(*first);
    _idx = 1;
  }
  if (auto* hub = dynamic_cast<GameScene*>(parentMC)) hub->_stopAds_mh();
  sinsaCheck = main.adManager && main.adManager->sinsaCheck();
  if (sinsaCheck && main.ad_fotter) main.ad_fotter->_start();

  // The heading fades in; the title band plays once it stands.
  if (midasi_) {
    headingTween_ = pf::Tween::fromTo(midasi_, {.alpha = 0}, {.alpha = 1}, kHeadingSeconds);
    headingTween_->showAtStart();
    // The listener uses a plain this, so the weak pointer tells it whether the clip still exists
    // when the tween ends.
    std::weak_ptr<pf::EventDispatcher> weak = weak_from_this();
    headingDone_ = headingTween_->addEventListener(pf::Tween::COMPLETE, [this, weak](pf::Event&) {
      if (weak.expired() || !titleObi_) return;
      titleObi_->setVisible(true);
      // firstTap's fade leaves the band of an earlier story at alpha 0.
      titleObi_->setAlpha(1);
      titleObi_->gotoAndPlay(2);
    });
    headingTween_->play();
  }
}

endingMovie::Story endingMovie::lookUpStory() {
  Tables& tables = *main._tables;
  Story s;
  // Each kind of ending has its own table for endingNo; the entry found holds the man's type at
  // index 1 and the stage at index 2.
  const pf::Value where = isBad     ? Tables::getBadEnd_1from2(endingNo)
                          : isHappy ? Tables::getHappyEnd_1from2(endingNo)
                                    : tables.getEndTiming_1from2(endingNo);
  s.type = where[1].toInt();
  s.stage = where[2].toInt();
  s.title = isBad     ? tables.getBadEndTitleMasta(endingNo, 2)
            : isHappy ? tables.getHappyEndTitleMasta(endingNo, 2)
                      : tables.getEndTitleMasta(endingNo, 2);
  return s;
}

void endingMovie::registerTaps() {
  MyClickManager& taps = *main.myClickManager;
  taps.addEventListener(panel_.tw_btn, [this](pf::MouseEvent&) { share(); });
  taps.addEventListener(panel_._touch_erea, [this](pf::MouseEvent&) { advance(); });
  taps.addEventListener(skip_btn_, [this](pf::MouseEvent&) { skip(); });
  taps.addEventListener(panel_.backLog_btn, [this](pf::MouseEvent&) { openBackLog(); });
  taps.addEventListener(self(), [this](pf::MouseEvent&) { firstTap(); });
  taps.setDownMeido(this, 0);
}

void endingMovie::showHeading(const Story& story) {
  const int frame = kindFrame();
  if (midasi_) {
    midasi_->setVisible(false);
    midasi_->gotoAndStop(frame);
    setText(midasi_->child<pf::TextField>("midasi_txt"), main._tables->getIkeSinkoName(story.type, story.stage));
  }
  // The band waits, its lettering hidden, until the heading stands.
  if (titleObi_) {
    titleObi_->setVisible(false);
    titleObi_->gotoAndStop(2);
    for (const char* part : {"mozi", "_obi"}) {
      if (auto clip = titleObi_->child<pf::MovieClip>(part)) clip->gotoAndStop(frame);
    }
    setText(titleObi_->child<pf::TextField>("mozi.title_txt"), story.title);
  }
}

void endingMovie::resetForStory(const Story& story) {
  if (panel_.clip) panel_.clip->setVisible(false);
  portrait_->holder()->setVisible(true);
  if (skip_btn_) skip_btn_->setVisible(false);

  // A new backlog for every story; the previous one goes.
  if (back_log) {
    // The old log must drop its button listener while it still exists, since that listener points
    // to it.
    back_log->_remove();
    removeChild(back_log.get());
  }
  back_log = std::make_shared<backLogPop>();
  back_log->setName("back_log");
  back_log->setPosition(backLogPop::kParkedX, 0);
  addChild(back_log);
  back_log->setVisible(false);
  back_log->scroll_init();

  setVisible(true);
  // A closing of the previous story still fading hands back no more.
  if (coverTween_) coverTween_->stop();
  coverDone_.reset();
  if (fadeMC_) fadeMC_->setVisible(false);
  startFlg = false;
  // Unzoomed, opaque, not fading, and without the previous story's man.
  portrait_->reset();

  if (obi_) obi_->gotoAndStop(2);
  // Bad endings are numbered two lower than their level: level 3 is titled バッド1, while an ordinary
  // story at level 3 is titled 第3話. A happy ending shows no number.
  const int level = Tables::getNanwame(story.stage);
  setText(obiTitle_, isBad     ? "バッド" + std::to_string(level - 2) + " " + story.title
                     : isHappy ? "ハッピー " + story.title
                               : "第" + std::to_string(level) + "話 " + story.title);

  stat = 1;
  _idx = 0;
  if (textWrite) textWrite->clearText();
  loadRows(story);
  // Stopped before the first row is presented, since that row may start a tune of its own.
  main.soundMaster->stopBGM();
}

void endingMovie::loadRows(const Story& story) {
  Tables& tables = *main._tables;
  const char* family = isBad ? "badEnd_" : isHappy ? "happyEnd_" : "end_";
  // The file name and entry number only build the label passed as where; the rows are chosen by
  // endingNo. With whole-number division a happy ending at stage 7 gives entry 2, and a bad one at
  // stage 4 gives entry 1.
  const int entry = isBad ? story.stage - 3 : isHappy ? (story.stage - 1) / 3 : story.stage;
  const std::string where = family + std::to_string(story.type) + ".txt, story " + std::to_string(entry);
  const nlohmann::json& rows = isBad     ? tables.getBadEndingTxt(endingNo)
                               : isHappy ? tables.getHappyEndingTxt(endingNo)
                                         : tables.getEndingTxt(endingNo);
  kaiwaArray = ScriptRow::readAll(rows, ScriptRow::Layout::Ending, where);
}

// Rows -------------------------------------------------------------------------------------------

void endingMovie::presentRow(const ScriptRow& row) {
  const ScriptRow::View view = row.view(names(), *main._tables);
  // The columns act first so that the text size is set before the text is queued.
  actColumns(row, view);
  panel_.setPlate(view.speaker, view.plate);
  if (textWrite) {
    textWrite->addText(view.typed);
    textWrite->writeStart();
  }
  name_type = static_cast<int>(view.speaker.kind);
  for (const ScriptRow::LogEntry& e : view.log) back_log->addText(myType, e.text, e.breaks);
  name_type = 0;
}

void endingMovie::actColumns(const ScriptRow& row, const ScriptRow::View& view) {
  SoundMaster& sound = *main.soundMaster;
  BitmapDataMaster& bitmaps = *main.bitmapDataMaster;
  if (textWrite) applyTextSize(*textWrite, view.tags, kSmallSize);
  if (EffectTag::has(view.tags, EffectTag::Kind::Vib)) panel_.shake();
  if (row.sound() != "none") sound.playSE(row.sound());
  if (row.tune() != "none") {
    // Any tune named here first fades out the running one; BGM0 does only that and starts no
    // other.
    sound.stopFadeBGM();
    if (row.tune() != "BGM0") sound.playBGM(row.tune());
  }
  if (row.background() != "none") background_.set(bitmaps.getHaikei(row.background()));

  // The portrait's cues: the fade from the tag cell, the man from his own cell, then the zoom.
  std::vector<EffectTag> cues = view.tags;
  if (auto code = CharacterCode::parse(row.portrait())) {
    EffectTag man;
    man.kind = EffectTag::Kind::Portrait;
    man.value = code->expression;
    man.code = *code;
    cues.push_back(man);
  }
  portrait_->applyTags(cues, myType, myStage, bitmaps, isHappy);
  if (row.present() != "none") kaiwaPrePop::openIn(*this, prePop, pf::Value(row.present()).toInt());
}

void endingMovie::firstTap() {
  if (startFlg) return;
  // From here _loop runs in full. Until now it hid the man's holder on each frame, so the holder
  // has to be shown again below.
  startFlg = true;
  if (panel_.clip) panel_.clip->setVisible(true);
  portrait_->holder()->setVisible(true);
  if (obi_) obi_->gotoAndPlay(2);

  // A heading still fading in stops there, and the title band never plays.
  if (headingTween_) headingTween_->stop();
  headingDone_.reset();
  std::vector<std::shared_ptr<pf::Tween>> out;
  for (const auto& part : {std::static_pointer_cast<pf::DisplayObject>(midasi_),
                           std::static_pointer_cast<pf::DisplayObject>(titleObi_)}) {
    if (!part) continue;
    auto t = pf::Tween::fromTo(part, {.alpha = 1}, {.alpha = 0}, kHeadingSeconds);
    t->hideAtEnd();
    out.push_back(t);
  }
  headingOutTween_ = pf::Tween::parallel(std::move(out));
  headingOutTween_->play();

  if (skip_btn_ && !isNew) {
    skip_btn_->gotoAndStop(isReplay ? 2 : 1);
    skip_btn_->setVisible(true);
  }
}

void endingMovie::advance() {
  if (stat == 0) return;
  // A tap during typing only completes the text; the row stays and _idx does not move.
  if (textWrite && textWrite->textAllWrite()) return;
  const ScriptRow* next = ScriptRow::storyRow(kaiwaArray, _idx);
  if (!next) {
    stat = 0;
    close();
    return;
  }
  // The order counts: a running fade ends before the new row's tags act, and the old text goes
  // before the new one is queued, or the new one would follow it on another line.
  portrait_->nextRow();
  if (textWrite) textWrite->clearText();
  presentRow(*next);
  ++_idx;
}

// The end -----------------------------------------------------------------------------------------

void endingMovie::close() {
  if (fadeMC_) {
    const char* layer = isBad ? "_black" : isHappy ? "_white" : "_cream";
    for (const char* name : {"_white", "_black", "_cream"}) {
      // Compared as string_view, since == on two char pointers compares addresses, not letters.
      if (auto l = fadeMC_->getChildByName(name)) l->setVisible(std::string_view(name) == layer);
    }
    fadeMC_->setVisible(true);
  }
  // An episode in play: the host changes scene, with the tune and the effects going on.
  if (!isBad && !isHappy && !isReplay) {
    if (fadeMC_) fadeMC_->setAlpha(1);
    if (parentMC) parentMC->_result_open();
    return;
  }
  stat = 0;
  main.soundMaster->stopSEAll();
  main.soundMaster->stopFadeBGM(kClosingTuneFadeMs);
  if (!fadeMC_) {
    closingFaded();
    return;
  }
  coverTween_ = pf::Tween::fromTo(fadeMC_, {.alpha = 0}, {.alpha = 1}, kCoverSeconds);
  std::weak_ptr<pf::EventDispatcher> weak = weak_from_this();
  // keep holds the clip alive through closingFaded, in case the host lets go of it there.
  coverDone_ = coverTween_->addEventListener(pf::Tween::COMPLETE, [this, weak](pf::Event&) {
    if (auto keep = weak.lock()) closingFaded();
  });
  coverTween_->play();
}

// The host is told last, when the clip is hidden and cleaned up, so nothing here touches the clip
// after the host has taken over.
void endingMovie::closingFaded() {
  coverDone_.reset();
  setVisible(false);
  _remove();
  if (parentMC) parentMC->_result_open();
}

void endingMovie::skip() {
  if (stat == 0 || closing()) return;
  stat = 0;
  close();
  // Played after close, because close stops all effects for bad, happy and replayed endings and
  // would cut this one off.
  main.soundMaster->playSE("button");
}

void endingMovie::openBackLog() {
  // Also keeps back_log from being used after closingFaded, whose _remove clears it; stat is 0 by
  // then.
  if (stat == 0) return;
  back_log->setX(0);
  back_log->setVisible(true);
  main.soundMaster->playSE("button");
}

void endingMovie::share() {
  if (textWrite && textWrite->isStart()) return;
  panel_.share(main, main.pro->hinan_name_n);
}

// Frames ------------------------------------------------------------------------------------------

void endingMovie::_loop() {
  if (!startFlg) {
    portrait_->holder()->setVisible(false);
    return;
  }
  if (prePop) prePop->closeStep();
  if (textWrite) {
    textWrite->writeLoop();
    // Read after writeLoop, so the mark changes in the same frame in which the queue runs out.
    panel_.showTapMark(textWrite->isStart());
  }
  portrait_->step(main.fps);
  if (back_log) back_log->_loop();
}

void endingMovie::_remove() {
  kaiwaArray.clear();
  MyClickManager& taps = *main.myClickManager;
  for (const pf::DisplayObject* e : {panel_.backLog_btn.get(), panel_._touch_erea.get(),
                                     static_cast<pf::DisplayObject*>(skip_btn_.get()), static_cast<pf::DisplayObject*>(this)}) {
    taps.removeEventListener(e);
  }
  if (back_log) {
    // Unregister first, while the log exists, then take it off the display and clear the pointer,
    // which _loop tests before stepping the log. A second call finds it null and skips this.
    back_log->_remove();
    removeChild(back_log.get());
    back_log.reset();
  }
}
