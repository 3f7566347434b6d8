/*
 * Fills an answer heart with a picture and a text. `_heartChange` resets the clip and passes its
 * number through `pictureNo`, which a subclass may override, to `showPicture`; `setText` fits the
 * field to its lines.
 */
#include "story/ChoiceHeart.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyUtil.h"
#include "platform/ArtLibrary.h"

ChoiceHeart::ChoiceHeart(std::string_view symbol) : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, symbol);
  _syutugen = child<pf::MovieClip>("_syutugen");
  _yurayura = child<pf::MovieClip>("_syutugen._yurayura");
  _saioku = child<pf::DisplayObjectContainer>("_syutugen._yurayura._saioku");
  kaiwa_txt = child<pf::TextField>("_syutugen._yurayura.kaiwa_txt");
}

void ChoiceHeart::_heartChange(int type, int no) {
  gotoAndStop(1);
  setVisible(true);
  setAlpha(1);
  showPicture(type, pictureNo(no));
}

void ChoiceHeart::showPicture(int type, int no) {
  pf::BitmapDataPtr bitmap = main && main->bitmapDataMaster ? main->bitmapDataMaster->getKaiwaZokusei(type, no) : nullptr;
  if (!picture_.picture()) {
    picture_.attach(_saioku, std::move(bitmap));
  } else {
    picture_.set(std::move(bitmap));
  }
}

void ChoiceHeart::setText(const std::string& text) {
  if (!kaiwa_txt) return;
  kaiwa_txt->setText(MyUtil::xReplace(MyUtil::xReplace(text, "@", "\n"), "＠", "\n"));
  // Counted after the text is set, since the laid-out text decides the number: two lines give
  // height 60 and y 130 - 30 = 100.
  const double height = kLineHeight * kaiwa_txt->numLines();
  kaiwa_txt->setBoxHeight(height);
  kaiwa_txt->setY(kTextCentreY - height / 2);
}
