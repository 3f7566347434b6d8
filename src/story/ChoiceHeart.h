#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/IFKaiwaHeartMC1.h"
#include "platform/TextField.h"
#include "story/StoryPortrait.h"

class Main;

// An answer heart of a conversation's choice, the layout both heart symbols share: its own
// timeline rests on frame 1 and plays the reaction to being chosen from frame 1 to 11;
// `_syutugen` is the appearing animation, holding the swaying part `_yurayura` with the picture
// holder `_saioku` and the answer field `kaiwa_txt`.
class ChoiceHeart : public IFKaiwaHeartMC1 {
 public:
  static constexpr double kLineHeight = 30;
  static constexpr double kTextCentreY = 130;

  // The answer number, 1 to 3.
  void _init(int number) { number_ = number; }
  int _number() const { return number_; }
  // Frame 1, stopped, shown and opaque; the picture "kaiwaHeart" type "_" number (a heart the
  // library lacks shows its stand-in heart), centred on the holder by the first one shown.
  void _heartChange(int type, int no) override;
  // "@" and "＠" become line breaks; the field is 30 px high a line as it lays the text out,
  // centred on y 130 of the swaying part.
  void setText(const std::string& text) override;

  Main* main;
  std::shared_ptr<pf::MovieClip> _syutugen;
  std::shared_ptr<pf::MovieClip> _yurayura;
  std::shared_ptr<pf::DisplayObjectContainer> _saioku;
  std::shared_ptr<pf::TextField> kaiwa_txt;
  const std::shared_ptr<pf::Bitmap>& picture() const { return picture_.picture(); }

 protected:
  explicit ChoiceHeart(std::string_view symbol);
  // The picture number for a number given to `_heartChange`.
  virtual int pictureNo(int no) const { return no; }
  void showPicture(int type, int no);

 private:
  int number_ = 0;
  StoryPicture picture_;
};
