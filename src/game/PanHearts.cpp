/*
 * Places two hearts in the holders of a symbol and sets their pictures once, at construction, from
 * the saved data. Later changes to that data do not reach them.
 */
#include "game/PanHearts.h"

#include <string>

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Tables.h"
#include "game/hakariUeHeart.h"
#include "platform/ArtLibrary.h"

PanHearts::PanHearts(std::string_view symbol, std::string_view prefix, int side) {
  pf::ArtLibrary::shared().build(*this, symbol);
  const std::string p(prefix);
  first = pf::placeInHolder(*this, p + "_1", std::make_shared<hakariUeHeart>());
  second = pf::placeInHolder(*this, p + "_2", std::make_shared<hakariUeHeart>());
  Main& main = *Main::getInstance();
  const pf::Value& data = main.so->data;
  const int type = data["humanType"].toInt();
  const int successor = main._tables->getEvoNo(data["ikemenShinkodo"].toInt())[side];
  // Slot 0 is skipped: side 0 reads index 1, side 1 reads index 2.
  const int count = data["meterMatome"][1 + side].toInt();
  for (const auto& [heart, from] : {std::pair{first.get(), 1}, std::pair{second.get(), 2}}) {
    // A count of 1 gives the first heart its picture and the second (0, 0); 2 or more fills both,
    // 0 neither.
    if (count >= from) {
      heart->_setBmp(type, successor);
    } else {
      heart->_setBmp(0, 0);
    }
  }
}
