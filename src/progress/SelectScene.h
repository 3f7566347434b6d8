#pragma once

#include <memory>
#include <vector>

#include "game/IFSelectScene.h"
#include "platform/Event.h"
#include "platform/Tween.h"

class charSelectKakuninPop;
class selectwakuPop;

// Man selection: the four men in a wrap-around carousel of panels, slid in from the side the
// arrow points away from; the decide button asks for confirmation, whose yes enters a fresh
// hub with the man chosen. Nothing here is written to the save data.
class SelectScene : public IFSelectScene {
 public:
  // The panel's place while it is shown, and where a panel comes from or goes to.
  static constexpr double kPanelX = 320;
  static constexpr double kPanelY = 438;
  static constexpr double kLeftX = -406;
  static constexpr double kRightX = 1046;
  static constexpr double kSlideSeconds = 1;

  SelectScene();
  ~SelectScene() override;

  void _init(GameScene& owner) override { parentMC = &owner; }
  void _start() override;
  void _remove() override;

  // The arrows and the decide button.
  void _hidari();
  void _migi();
  void _kettei();
  // Slides the current panel out to `outX` and the incoming one in from `inX`.
  void tween_start(double outX, double inX);
  void onTwFin();

  GameScene* parentMC = nullptr;
  // The man type whose panel is shown, 1 to 4.
  int nowNo = 0;
  // [0] the current panel; [1] the incoming one while a slide runs.
  std::vector<std::shared_ptr<selectwakuPop>> selectArray;
  // The last slide, kept after it ends.
  std::shared_ptr<pf::Tween> tween;
  // Made on the first decide and kept.
  std::shared_ptr<charSelectKakuninPop> kakuninPop;

  std::shared_ptr<pf::MovieClip> yoko_hidari_btn, yoko_migi_btn, kettei_btn;

 private:
  // Adds the panel of `type` at (x, kPanelY).
  std::shared_ptr<selectwakuPop> addPanel(int type, double x);
  void raiseButtons();
  // Starts a slide to `type`, its panel coming in from `inX`, the current one leaving to `outX`.
  void slideTo(int type, double inX, double outX);

  pf::Listener tweenDone_;
};
