#pragma once

#include <memory>
#include <string>

#include "services/BaseInterAdMC.h"

// The interstitial bound to its art: the page in a frame, the close button and, in the top
// frame, the face of the man being raised (a neutral face while none is chosen).
class InterAdMC : public BaseInterAdMC {
 public:
  // The face frame shown while no man is chosen (`humanType` 0).
  static constexpr int kNeutralFace = 5;

  // Builds the clip hidden and stopped, sets it up on the art's page area and close button and
  // shows the face of `humanType`.
  static std::shared_ptr<InterAdMC> create(Main& owner, AdManager& manager, std::string pageUrl, int reloadSec);

  bool _start() override;
  bool _start_houchi() override;

  InterAdMC(Main& owner, AdManager& manager, std::string pageUrl, int reloadSec);  // use create()

 private:
  void showFace();
};
