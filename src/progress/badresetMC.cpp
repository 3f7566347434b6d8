/*
 * Fills one row of the rewind list from the save and the episode tables, and passes a tap on to
 * the scene's confirmation with the row's level and tickets. The static showLevel does the drawing
 * for any box with the same child names, so the caller supplies that box's full mask height.
 */
#include "progress/badresetMC.h"

#include <algorithm>
#include <string>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "platform/TextField.h"
#include "progress/BadResetScene.h"

namespace {
constexpr int kMeterMax = 300;
}

badresetMC::badresetMC() {
  pf::ArtLibrary::shared().build(*this, "badresetMC");
  reset_btn = child<pf::MovieClip>("reset_btn");
  const auto mask = getChildByPath("_heart._mask");
  // Read before showLevel first shrinks the mask, since later heights are fractions of this one.
  fullHeight_ = mask ? mask->height() : 0;
}

void badresetMC::_init(BadResetScene& scene, int B, int n) {
  parentMC = &scene;
  myNum = n;
  const bool shown = n <= B;
  setVisible(shown);
  // A hidden row returns before its button is registered.
  if (!shown) return;
  // Going back further grants more: with B at 5, level 5 gives 1 and level 3 gives 3.
  coffeKosu = B - n + 1;
  scene.main->myClickManager->addEventListener(reset_btn, [this](pf::MouseEvent&) {
    parentMC->main->soundMaster->playSE("zibunclick");
    parentMC->_openkakuninPop(myNum, coffeKosu);
  });
  showLevel(*this, scene, n, coffeKosu, fullHeight_);
}

// For humanType 2, scene.h 4 and level 5 the episode is 15 + 4 + 2 = 21. A mask 120 tall at 150
// points is set to 60.
void badresetMC::showLevel(pf::DisplayObjectContainer& box, const BadResetScene& scene, int n, int tickets,
                           double fullHeight) {
  Main& main = *scene.main;
  const pf::Value& data = main.so->data;
  // The episode of the branch's stage at level n.
  const int episode = (data["humanType"].toInt() - 1) * 15 + scene.h + (n - 3);
  if (auto t = box.child<pf::TextField>("title_name")) {
    t->setText(std::to_string(n) + "話目 " + main._tables->getEndTitleMasta(episode, 2));
  }
  if (auto t = box.child<pf::TextField>("kosu")) t->setText(std::to_string(tickets) + "袋");
  // A damaged save may hold any number: the gauge shows at most a full meter.
  const int points = std::clamp(data["totyuper"][n].toInt(), 0, kMeterMax);
  if (auto mask = box.getChildByPath("_heart._mask")) mask->setHeight(fullHeight * points / kMeterMax);
  if (auto t = box.child<pf::TextField>("_heart.per_txt")) t->setText(std::to_string(Tables::meterPercent(points)) + "%");
}
