#pragma once

#include <memory>
#include <string>

#include "platform/MovieClip.h"
#include "platform/TextField.h"

class Main;
class MyScroll;
class TextWrite;

// The backlog of one story: every row's speaker and text, written at once into one text field
// that grows a line (24 px) at a time and scrolls under a mask. The heroine's given name, the
// header of the player's own answer and (type not 0) the man's names stand out in colour when
// an entry is exactly that name.
//
// The owner creates it, parks it at (986, 0) hidden, calls scroll_init once and steps it with
// _loop every frame; it opens it at x 0 shown; its own back button closes it.
class backLogPop : public pf::MovieClip {
 public:
  static constexpr double kParkedX = 986;
  static constexpr double kLinePixels = 24;

  backLogPop();
  ~backLogPop() override;

  void scroll_init();
  // One entry on a new line. `type`: the man type 1 to 4 whose names are coloured, or 0;
  // `breaks`: the line breaks the text holds.
  void addText(int type, const std::string& text, int breaks);
  // Empties the log; the field keeps its grown height.
  void clearText();
  void _loop();
  void _back();
  void _remove();

  Main* main;
  std::shared_ptr<pf::MovieClip> listMC;
  std::shared_ptr<pf::TextField> log_txt;
  std::unique_ptr<MyScroll> myScroll;
  std::unique_ptr<TextWrite> textWrite;

 private:
  std::shared_ptr<pf::DisplayObjectContainer> container_;
  pf::DisplayObjectPtr back_btn_;
};
