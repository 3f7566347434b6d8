/*
 * Plays the opening story row by row and then hands over to "GameScene". _start wires the taps and
 * prepares row 0 behind a cover; play_loop first fades that cover, then waits for the first tap,
 * and only after it drives the typewriter and the backlog. A tap on the panel's touch area is
 * either used up by the typewriter or brings the next row through presentRow. fadeFlg, startFlg
 * and stat gate these stages, and _idx is the row that the next advance will show.
 */
#include "story/OpScene.h"

#include "core/AdApi.h"
#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/Pro.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"

OpScene::OpScene() : main(*Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "OpScene");
  panel_ = ConversationPanel(child<pf::MovieClip>("kaiwabu"));
  haikei_ = child<pf::DisplayObjectContainer>("_haikei");
  fadeMC_ = getChildByName("fadeMC");
  skip_btn_ = getChildByName("skip_btn");

  // Needs panel_ to be filled first. Without a text field there is no typewriter, and rows then
  // advance without typing.
  if (panel_.kaiwa_txt) textWrite = std::make_unique<TextWrite>(panel_.kaiwa_txt);
  hosei = MainShori::hosei(main);
  if (skip_btn_) {
    skip_btn_->setY(skip_btn_->y() - hosei);
    skip_btn_->setVisible(false);
  }
  if (panel_.clip) panel_.clip->setY(panel_.clip->y() + hosei);

  back_log = std::make_shared<backLogPop>();
  back_log->setName("back_log");
  back_log->setPosition(backLogPop::kParkedX, 0);
  addChild(back_log);
  back_log->setVisible(false);
  back_log->scroll_init();

  if (haikei_) {
    haikei_->setMouseEnabled(false);
    haikei_->setMouseChildren(false);
  }
  main.interAdFlg = 0;
}

// Defined here because the header only forward-declares TextWrite, and unique_ptr needs the
// complete type to delete it.
OpScene::~OpScene() = default;

StoryNames OpScene::names() const { return {main.pro->hinan_name_m, main.pro->hinan_name_n, main.pro->hinan_human}; }

void OpScene::_start() {
  startLoop();
  background_.attach(haikei_, main.bitmapDataMaster->getHaikei(1));

  MyClickManager& taps = *main.myClickManager;
  taps.addEventListener(panel_.backLog_btn, [this](pf::MouseEvent&) { openBackLog(); });
  taps.addEventListener(panel_.tw_btn, [this](pf::MouseEvent&) { share(); });
  taps.addEventListener(panel_._touch_erea, [this](pf::MouseEvent&) { advance(); });
  taps.addEventListener(skip_btn_, [this](pf::MouseEvent&) { skip(); });
  taps.addEventListener(self(), [this](pf::MouseEvent&) { firstTap(); });
  taps.setDownMeido(this, 0);

  if (panel_.clip) panel_.clip->setVisible(false);
  if (skip_btn_) skip_btn_->setVisible(false);
  startOpening();
}

void OpScene::startOpening() {
  if (fadeMC_) {
    fadeMC_->setVisible(true);
    fadeMC_->setAlpha(1);
  }
  fadeFlg = true;
  coverFrames_ = 0;
  stat = 1;
  _idx = 0;
  if (textWrite) textWrite->clearText();
  // The list may come back empty. Then storyRow gives null, _idx stays 0 and the first advance
  // goes straight to the game scene.
  kaiwaArray = ScriptRow::readAll(main._tables->getOpeningTxt(), ScriptRow::Layout::Opening, "opening.txt");

  // Row 0 is prepared now and typed from the first tap on.
  if (const ScriptRow* first = ScriptRow::storyRow(kaiwaArray, 0)) {
    presentRow(*first);
    _idx = 1;
  }

  // Stays false when there is no ad manager, and the footer ad is then not started here.
  sinsaCheck = main.adManager && main.adManager->sinsaCheck();
  if (sinsaCheck && main.ad_fotter) main.ad_fotter->_start();
  // Replaces any tune row 0 started: the opening plays the room's tune from its first frame.
  main.soundMaster->playBGM("heya_bgm");
}

void OpScene::presentRow(const ScriptRow& row) {
  const StoryNames n = names();
  const ScriptRow::View view = row.view(n, *main._tables);

  // Effects, in cell order.
  if (textWrite) applyTextSize(*textWrite, view.tags, kSmallSize);
  if (EffectTag::has(view.tags, EffectTag::Kind::Vib)) panel_.shake();
  // Sound, tune and background are read from the row's own cells, because view drops an opening's
  // tags beyond Big.
  if (row.sound() != "none") main.soundMaster->playSE(row.sound());
  if (row.tune() != "none") main.soundMaster->playBGM(row.tune());
  if (row.background() != "none") background_.set(main.bitmapDataMaster->getHaikei(row.background()));

  panel_.setPlate(view.speaker, view.plate);

  if (textWrite) {
    textWrite->addText(view.typed);
    textWrite->writeStart();
  }

  // The backlog colours no man's name in the opening.
  _type = static_cast<int>(view.speaker.kind);
  for (const ScriptRow::LogEntry& e : view.log) back_log->addText(0, e.text, e.breaks);
  _type = 0;
}

void OpScene::firstTap() {
  // Taps during the cover fade are ignored, and later ones change nothing once the story has
  // started.
  if (fadeFlg || startFlg) return;
  startFlg = true;
  if (panel_.clip) panel_.clip->setVisible(true);
  // The skip button once the first episode of any of the four men has been seen.
  const pf::Value& save = main.so->data;
  const pf::Value& endComp = save["endComp"];
  bool seen = false;
  // Each man has 15 slots and the first episode is the first of them: t = 1, 2, 3, 4 reads entries
  // 1, 16, 31 and 46.
  for (int t = 1; t <= 4; ++t) seen = seen || endComp[(t - 1) * 15 + 1].toInt() == 1;
  if (seen && skip_btn_) skip_btn_->setVisible(true);
}

void OpScene::advance() {
  if (stat == 0) return;
  // A true result uses up the tap: the row stays and _idx does not move.
  if (textWrite && textWrite->textAllWrite()) return;
  const ScriptRow* next = ScriptRow::storyRow(kaiwaArray, _idx);
  if (!next) {
    // Cleared before the scene change, so further taps return at once from advance and skip.
    stat = 0;
    main.sceneController->toScene("GameScene");
    return;
  }
  if (textWrite) textWrite->clearText();
  presentRow(*next);
  ++_idx;
}

void OpScene::skip() {
  if (stat == 0) return;
  main.sceneController->toScene("GameScene");
  main.soundMaster->playSE("button");
}

void OpScene::openBackLog() {
  back_log->setX(0);
  back_log->setVisible(true);
  main.soundMaster->playSE("button");
}

void OpScene::share() { panel_.share(main, main.pro->hinan_name_n); }

void OpScene::play_loop() {
  if (fadeFlg) {
    ++coverFrames_;
    // After 25 frames the cover's alpha is 0.75; after 100 it is 0 and the cover is hidden.
    if (fadeMC_) fadeMC_->setAlpha(1.0 - static_cast<double>(coverFrames_) / kCoverFrames);
    if (coverFrames_ >= kCoverFrames) {
      if (fadeMC_) fadeMC_->setVisible(false);
      fadeFlg = false;
    }
    // Nothing is typed while the cover is up, so row 0 waits untouched behind it.
    return;
  }
  if (!startFlg) return;
  if (textWrite) {
    textWrite->writeLoop();
    panel_.showTapMark(textWrite->isStart());
  }
  back_log->_loop();
}

void OpScene::_remove() {
  leave();
  main.myClickManager->removeEventListener(this);
}

void OpScene::_taiki() { standBy(); }

// Restarts the loop without going through _start, which would add the listeners again and return
// the story to row 0.
void OpScene::_fukki() { startLoop(); }
