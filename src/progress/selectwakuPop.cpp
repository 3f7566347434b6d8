/*
 * Fills the panel of one man from the tables and the bitmap store during construction, then
 * switches off its mouse input. Nothing is updated afterwards, so showing another man takes
 * another panel.
 */
#include "progress/selectwakuPop.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"
#include "platform/TextField.h"

selectwakuPop::selectwakuPop(SelectScene& scene, int manType) : owner(scene), type(manType) {
  pf::ArtLibrary::shared().build(*this, "selectwakuPop");
  Main& main = *Main::getInstance();
  Tables& tables = *main._tables;
  if (auto t = child<pf::TextField>("name_txt")) t->setText(tables.getIkeMyozi(type) + " " + tables.getIkeName(type));
  if (auto t = child<pf::TextField>("setumai_txt")) t->setText(tables.getIkeSetumei(type));
  BitmapDataMaster& bitmaps = *main.bitmapDataMaster;
  // A holder that the art lacks is skipped, as are the text fields above.
  const auto show = [this](const char* holder, pf::BitmapDataPtr picture) {
    if (auto box = child<pf::DisplayObjectContainer>(holder)) pf::showCentredIn(*box, std::move(picture));
  };
  show("selectMC", bitmaps.getSelectCarBase(type));
  show("tousin_dummy", bitmaps.getSelectCar(type));
  show("ue_obi", bitmaps.getSelectObi(type));
  // Goes over the direct children; for a box the contents are switched off too, which covers the
  // pictures just placed.
  for (const auto& c : children()) {
    c->setMouseEnabled(false);
    if (auto* box = c->asContainer()) box->setMouseChildren(false);
  }
}
