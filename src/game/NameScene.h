#pragma once

#include <memory>

#include "core/IFScene.h"
#include "game/Input_Pop.h"
#include "platform/MovieClip.h"

class Main;

// The name entry of the very first start: a screen with a name button that opens the kana
// keyboard, filled with the heroine's current names. Confirming there enters the opening.
class NameScene : public SceneClip {
 public:
  NameScene();
  ~NameScene() override;

  void _start() override;
  void play_loop() override;
  void _remove() override;
  void _taiki() override;
  void _fukki() override;

  // The name button.
  void _nameButton();

  int hosei = 0;
  std::shared_ptr<Input_Pop> name_pop;
  Main* main;

  std::shared_ptr<pf::MovieClip> header, name_btn;
};
