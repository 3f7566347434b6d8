#pragma once

#include <memory>

#include "core/IFScene.h"
#include "game/edResetPop.h"
#include "platform/MovieClip.h"
#include "platform/Value.h"

class Main;

// The first scene of every run: the title animation, the continue and start buttons, the full
// reset through its confirmation, the house full-screen ad once a run, and at the end of the
// closing zoom the scene the save data calls for.
class TitleScene : public SceneClip, public edResetPop::Owner {
 public:
  // Frames of the title clip.
  static constexpr int kWaitFrame = 92;   // holds here with the buttons shown
  static constexpr int kClosingFrame = 93;
  static constexpr int kDoorFrame = 118;  // the door's sound
  static constexpr int kLastFrame = 139;  // holds here; the fade and zoom run

  TitleScene();
  ~TitleScene() override;

  void _start() override;
  void play_loop() override;
  void _remove() override;
  void _taiki() override;
  void _fukki() override;
  void reset_owari() override;

  // The buttons.
  void _tudukikara();
  void _hazimekara();

  // The route at the end of the zoom: the class of the scene the save data calls for.
  static const char* routeOf(const pf::Value& data);
  // Scales the element's transform by k about the centre of its current bounds in its
  // parent's coordinates, on top of its present scale.
  static void zoomAboutCentre(pf::DisplayObject& element, double k);

  int _stopFlg = 0;
  int _saisyuFrame = 0;
  double kakudai = 1;
  std::shared_ptr<edResetPop> ed_resetPop;
  Main* main;

  std::shared_ptr<pf::MovieClip> op_movie, fadeMC, tudukikara_btn, hazimekara_btn;

 private:
  bool gameUnderWay() const;
  void playOn();
};
