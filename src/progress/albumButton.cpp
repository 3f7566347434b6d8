#include "progress/albumButton.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "progress/TreeScene.h"

albumButton::albumButton() : main(Main::getInstance()) { pf::ArtLibrary::shared().build(*this, "albumButton"); }

void albumButton::_init(TreeScene& tree, int number, bool bad, bool happy) {
  obaMC = &tree;
  myNumber = number;
  isBad = bad;
  isHappy = happy;
  epBmp = pf::showCentredIn(*this, picture());
  main->myClickManager->removeEventListener(this);
  if (seen()) main->myClickManager->addEventListener(self(), [this](pf::MouseEvent&) { _touch(); });
}

bool albumButton::seen() const {
  const char* key = isBad ? "badEndComp" : isHappy ? "happyEndComp" : "endComp";
  return main->so->data[key][myNumber].toInt() == 1;
}

// The icon of the kind: an episode by the level of its stage (an unseen one as level 2), a bad
// ending by the level of its stage (1, 3, 5 seen at levels 3, 4, 5; one more unseen), a happy
// ending 1 seen, 2 unseen.
pf::BitmapDataPtr albumButton::picture() const {
  BitmapDataMaster& bitmaps = *main->bitmapDataMaster;
  const bool s = seen();
  if (isBad) {
    const int h = (Tables::getNanwame(Tables::getBadEnd_1from2(myNumber)[2].toInt()) - 3) * 2;
    return bitmaps.getEpisodeBadIcon((s ? 1 : 2) + h);
  }
  if (isHappy) return bitmaps.getEpisodeHappyIcon(s ? 1 : 2);
  if (!s) return bitmaps.getEpisodeIcon(2);
  return bitmaps.getEpisodeIcon(Tables::getNanwame(main->_tables->getEndTiming_1from2(myNumber)[2].toInt()));
}

void albumButton::_touch() {
  if (obaMC) obaMC->open_stokakunin(myNumber, isBad, isHappy);
  main->soundMaster->playSE("button");
}

void albumButton::_remove() { main->myClickManager->removeEventListener(this); }
