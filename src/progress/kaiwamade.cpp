/*
 * Puts three digit clips into the art's holders and passes each its own digit, already split by
 * the caller: 205 comes in as 2, 0, 5.
 */
#include "progress/kaiwamade.h"

#include "platform/ArtLibrary.h"
#include "progress/numberMC.h"

kaiwamade::kaiwamade() {
  pf::ArtLibrary::shared().build(*this, "kaiwamade");
  _hyaku = pf::placeInHolder(*this, "_hyaku", std::make_shared<numberMC>());
  _zyu = pf::placeInHolder(*this, "_zyu", std::make_shared<numberMC>());
  _iti = pf::placeInHolder(*this, "_iti", std::make_shared<numberMC>());
}

void kaiwamade::_setTime(int hundreds, int tens, int ones) {
  if (_hyaku) _hyaku->setNo(hundreds);
  if (_zyu) _zyu->setNo(tens);
  if (_iti) _iti->setNo(ones);
}
