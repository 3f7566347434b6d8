#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/Tween.h"
#include "progress/EndingInterlude.h"

class IkemenBase;
class kareNameTag;
namespace pf {
class TextField;
}

// The continue checkpoint between the second level of the tree and the branch that follows:
// the new personality revealed in steps (the band slides up; the full-body picture, figure,
// name tag and profile fade in; then the romance button), whose button plays the new stage's
// episode before the game hub follows.
class TudukeruScene : public EndingInterlude {
 public:
  static constexpr double kBandStartY = 450;
  static constexpr double kBandEndY = 90;
  static constexpr double kBandSeconds = 2;
  static constexpr double kFadeStep = 0.05;

  TudukeruScene();
  ~TudukeruScene() override;

  void _start() override;
  void play_loop() override;

  // Records the stage's episode; its first-time mark is the one saved when he evolved.
  void _end_set(int _type, int _no, bool _bad = false, bool _happy = false, bool _replay = false) override;
  // The romance button.
  void _renai();

  // 0 waiting, 1 band fading in, 2 band sliding, 3 picture and texts fading in, 4 button
  // fading in, 5 ready, 6 episode started.
  int stat = 0;
  int delayCnt = 0;
  int hosei = 0;

  std::shared_ptr<pf::MovieClip> setumeiobi, setumeiwaku, ikemenTousin, renai_btn;
  std::shared_ptr<pf::TextField> _ikeSetumei;
  std::shared_ptr<IkemenBase> _ikemen;
  std::shared_ptr<kareNameTag> nameTag;

 private:
  void slideBand();
  // The full-body picture, figure, name tag and profile frame, which fade in together.
  std::vector<pf::DisplayObject*> revealed() const;

  std::shared_ptr<pf::Tween> bandTw_;
  pf::Listener bandDone_;
};
