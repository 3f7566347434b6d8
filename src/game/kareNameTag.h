#pragma once

#include <memory>

#include "platform/MovieClip.h"
#include "platform/TextField.h"

class Main;

// The man's name tag: the personality name of his stage over his family and given names in
// kana. The room shows it when he is tapped; the continue checkpoint and the bad-end rewind
// place one in their art.
class kareNameTag : public pf::MovieClip {
 public:
  kareNameTag();
  // Fills both texts from the save's man type and stage.
  void _open();

  std::shared_ptr<pf::TextField> seikakuName;
  std::shared_ptr<pf::TextField> kareName;

 private:
  Main* main;
};
