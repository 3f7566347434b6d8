#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/IFScene.h"
#include "platform/TextField.h"

class IFKaiwaHeartMC1;
class Main;

// The preview scene for the makers of the content: plays the numbered tunes and effects one
// after the other and shows each answer text of the conversations on a choice heart, to see how
// it breaks into lines. Registered with the scene controller, entered only by the program's
// preview option; play never enters it.
class KaigyoScene : public SceneClip {
 public:
  static constexpr int kTunes = 13;
  static constexpr int kEffects = 30;
  static constexpr double kHeartX = 325, kHeartY = 414;

  KaigyoScene();
  ~KaigyoScene() override;

  void _start() override;
  void _remove() override;
  void _taiki() override;
  void _fukki() override;

  // The buttons.
  void nextTune();
  void nextEffect();
  void nextText();
  void previousText();

  // The number of the next tune (1 to 13) and of the next effect (1 to 30).
  int bgmCnt = 1;
  int seCnt = 1;
  // 1 once the answer texts are collected.
  int stat = 0;
  // Every answer text and its label, in collection order, and the cursor into both.
  std::vector<std::string> sentakuArr;
  std::vector<std::string> noArr;
  int cntArr = 0;
  // The choice heart on show.
  std::shared_ptr<IFKaiwaHeartMC1> mc;

  std::shared_ptr<pf::DisplayObject> _bgmButton, _seButton, _testButton, _testButton2;
  std::shared_ptr<pf::TextField> bgmtxt, setxt, doitu;
  Main* main;

 private:
  // Every answer of every conversation of the four men, by type, stage and conversation.
  void collect();
  // The text at `index` on a new heart, with its label.
  void show(int index);
};
