#pragma once

#include <array>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;
class TreeScene;
class IkemenBase;
class albumButton;

// The profile tab of the stage detail popup: the profile text of a man's stage, his figure in
// that look (or, toggled, the full-body picture), the stage's episode button and, from stage 4,
// its bad-ending button, and the three conversation buttons, available for each conversation
// finished at least once in any run.
class profilePack : public pf::MovieClip {
 public:
  profilePack();
  ~profilePack() override;

  void _init(TreeScene& tree) { parentMC = &tree; }
  // Shows the page of that man type and stage; nothing when it shows them already.
  void _open(int type, int stage);
  static int epHosei(int type, int stage) { return (type - 1) * 15 + stage; }
  static int epBadHosei(int type, int stage) { return (type - 1) * 12 + stage - 3; }
  // The toggle and the conversation buttons leave the tap registry, with both episode buttons.
  void _remove();

  TreeScene* parentMC = nullptr;
  Main* main;
  int nowType = 0;
  int nowNo = 0;
  std::shared_ptr<pf::Bitmap> tousinBmp;
  // The figure holder has been prepared.
  bool _is_ikemen = false;
  // 1 the figure shows, 2 the full-body picture.
  int _mode = 1;

  std::shared_ptr<IkemenBase> _ikemen;
  std::shared_ptr<pf::DisplayObject> ikemenhaikei;
  std::shared_ptr<pf::MovieClip> ikemenTousin;
  std::shared_ptr<pf::DisplayObject> zentai_btn;
  std::shared_ptr<albumButton> ep_btn;
  std::shared_ptr<albumButton> epBad;
  std::array<std::shared_ptr<pf::MovieClip>, 4> kaiwa_btn;  // 1 to 3

 private:
  void showFigure(bool figure);
  void layOut(int stage);
  void _zentai_open();
  void _kaiwaSaisei(int i);

  // Where the art puts the bad-ending button: the final stages keep it there.
  double epBadArtX_ = 0;
};
