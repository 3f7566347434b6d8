/*
 * Steps through numbered sounds and through the answer texts of the conversations, one tap at a
 * time. The first tap on _testButton makes collect() fill two parallel lists, texts and labels;
 * later taps move a shared cursor, and show() puts the text at that index on a heart. The sound
 * buttons need no such preparation.
 */
#include "game/KaigyoScene.h"

#include <iostream>

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/HubParts.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr int kTypes = 4, kStages = 15, kConversations = 3;
// Stages 1 to 3 offer two answers, later ones three; the answers are cells 2 on of the row.
int answersAt(int stage) { return stage <= 3 ? 2 : 3; }
constexpr int kFirstAnswerCell = 2;
}  // namespace

KaigyoScene::KaigyoScene() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "KaigyoScene");
  _bgmButton = child<pf::DisplayObject>("_bgmButton");
  _seButton = child<pf::DisplayObject>("_seButton");
  _testButton = child<pf::DisplayObject>("_testButton");
  _testButton2 = child<pf::DisplayObject>("_testButton2");
  bgmtxt = child<pf::TextField>("bgmtxt");
  setxt = child<pf::TextField>("setxt");
  doitu = child<pf::TextField>("doitu");
}

KaigyoScene::~KaigyoScene() = default;

void KaigyoScene::_start() {
  startLoop();
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(_bgmButton, [this](pf::MouseEvent&) { nextTune(); });
  taps.addEventListener(_seButton, [this](pf::MouseEvent&) { nextEffect(); });
  taps.addEventListener(_testButton, [this](pf::MouseEvent&) { nextText(); });
  taps.addEventListener(_testButton2, [this](pf::MouseEvent&) { previousText(); });
}

void KaigyoScene::_remove() {
  leave();
}

void KaigyoScene::_taiki() { standBy(); }

void KaigyoScene::_fukki() { startLoop(); }

void KaigyoScene::nextTune() {
  const std::string name = "BGM" + std::to_string(bgmCnt);
  main->soundMaster->playBGM(name);
  bgmtxt->setText(name);
  // Counts round from 1: 12 gives 13, and 13 % 13 + 1 gives 1 again.
  bgmCnt = bgmCnt % kTunes + 1;
}

void KaigyoScene::nextEffect() {
  const std::string name = "SE" + std::to_string(seCnt);
  main->soundMaster->playSE(name);
  setxt->setText(name);
  seCnt = seCnt % kEffects + 1;
}

void KaigyoScene::nextText() {
  if (stat == 0) {
    // The tap that collects shows no text yet; the next one shows index 0.
    collect();
    return;
  }
  // At the end the cursor equals the list size, and further taps change nothing.
  if (cntArr >= static_cast<int>(sentakuArr.size())) return;
  show(cntArr);
  ++cntArr;
}

void KaigyoScene::previousText() {
  if (stat == 0) return;
  if (cntArr > 0) --cntArr;
  // Nothing was collected (the data files missing, or without a choice): nothing to show.
  if (cntArr >= static_cast<int>(sentakuArr.size())) return;
  show(cntArr);
}

void KaigyoScene::collect() {
  Tables& tables = *main->_tables;
  for (int t = 1; t <= kTypes; ++t) {
    for (int s = 1; s <= kStages; ++s) {
      for (int n = 1; n <= kConversations; ++n) {
        for (const auto& row : tables.getHukidasiTxt(t, s, n)) {
          // Rows whose first cell is not "select" hold no answers.
          if (Tables::toText(Tables::at(row, 0)) != "select") continue;
          for (int a = 1; a <= answersAt(s); ++a) {
            // Answer a is in cell a + 1: stage 3 reads cells 2 and 3, stage 4 reads cells 2 to 4.
            sentakuArr.push_back(Tables::toText(Tables::at(row, kFirstAnswerCell + a - 1)));
            // Pushed together with the text, so that one index fits both lists.
            noArr.push_back("彼" + std::to_string(t) + "の状態" + std::to_string(s) + "の会話" + std::to_string(n) + "の" +
                            std::to_string(a));
          }
        }
      }
    }
  }
  if (sentakuArr.empty()) std::cerr << "preview: no answer texts found in the conversation files\n";
  // Set even when nothing was found, so the files are not read again on each tap.
  stat = 1;
}

void KaigyoScene::show(int index) {
  // The previous heart leaves first, or hearts would pile up at the same spot; before the first
  // text there is none.
  if (mc) removeChild(mc.get());
  mc = hubParts().kaiwaHeartMC1();
  addChild(mc);
  mc->_heartChange(3, 1);
  mc->setText(sentakuArr[static_cast<std::size_t>(index)]);
  mc->setPosition(kHeartX, kHeartY);
  mc->setVisible(true);
  doitu->setText(noArr[static_cast<std::size_t>(index)]);
}
