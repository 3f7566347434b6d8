/*
 * Builds one man's scrollable tree: the frame is stretched to the display, then a scroll is set on
 * the masked container and the chart entered into it. The owner steps it through _loop and must
 * call _remove before letting it go.
 */
#include "progress/containerPop.h"

#include "core/Main.h"
#include "core/MainShori.h"
#include "core/MyScroll.h"
#include "platform/ArtLibrary.h"
#include "progress/seikakuMC.h"

containerPop::containerPop(TreeScene& tree, int type) : parentMC(&tree), main(Main::getInstance()), myNumber(type) {
  pf::ArtLibrary::shared().build(*this, "containerPop");
  stretch();
  auto container = child<pf::MovieClip>("_container");
  auto masker = child<pf::DisplayObject>("_masker");
  // Without these pieces myScroll and listMC stay null, which is why their users test them.
  if (!container || !masker) return;
  container->setY(container_def_Y);
  container->setMask(masker);
  myScroll = std::make_unique<MyScroll>(container);
  myScroll->_start();
  myScroll->checkMySize();
  myScroll->OrderDepth(1);
  listMC = std::make_shared<seikakuMC>(type, this, &tree);
  listMC->setName("listMC");
  listMC->_init();
  myScroll->_entry(listMC, 10, 0, 0);
  myScroll->OrderDepth(1);
}

containerPop::~containerPop() = default;

void containerPop::stretch() {
  int h = MainShori::hosei(*main);
  // Extra height gets 20 more: a hosei of 40 makes h 60, so the top pieces rise 30, the bottom
  // ones sink 30 and the middle grows 60.
  if (h > 0) h += 20;
  if (h == 0) return;
  const auto move = [this](const char* path, double dy) {
    if (auto piece = getChildByPath(path)) piece->setY(piece->y() + dy);
  };
  const auto grow = [this, h](const char* path) {
    if (auto piece = getChildByPath(path)) piece->setHeight(piece->height() + h);
  };
  move("_ue", -h / 2.0);
  move("mowaue", -h / 2.0);
  move("_sita", h / 2.0);
  move("mowasita", h / 2.0);
  grow("_mannaka");
  grow("_masker._area");
  grow("_container._area");
}

void containerPop::_loop() {
  if (myScroll) myScroll->play_loop();
}

void containerPop::_remove() {
  // The chart is taken down while the scroll that holds it still exists.
  if (listMC) listMC->_remove();
  if (myScroll) myScroll->destroyContainer();
  myScroll.reset();
}
