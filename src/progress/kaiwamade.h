#pragma once

#include <memory>

#include "platform/MovieClip.h"

class numberMC;

// A three-digit counter of digit pictures. No screen shows it.
class kaiwamade : public pf::MovieClip {
 public:
  kaiwamade();
  void _setTime(int hundreds, int tens, int ones);

  std::shared_ptr<numberMC> _hyaku;
  std::shared_ptr<numberMC> _zyu;
  std::shared_ptr<numberMC> _iti;
};
