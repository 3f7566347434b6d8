#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/IFEndingMovie.h"
#include "game/IFKaiwaHeartMC1.h"
#include "game/IFMiniKaiwa.h"
#include "game/IFReplayKaiwa.h"
#include "game/IFResultPop.h"
#include "game/IFSelectScene.h"
#include "game/IFSinkaEffect.h"
#include "game/IFTreeScene.h"

// One entry of the table: how to make the part that plays a role. Calling it makes a new part;
// a role the program left empty is a programming error.
template <class Role>
class HubRole {
 public:
  using Factory = std::function<std::shared_ptr<Role>()>;

  explicit HubRole(const char* role) : role_(role) {}
  HubRole& operator=(Factory f) {
    factory_ = std::move(f);
    return *this;
  }
  std::shared_ptr<Role> operator()() const {
    std::shared_ptr<Role> part = factory_ ? factory_() : nullptr;
    if (!part) throw std::logic_error(std::string("HubParts: nothing makes the role ") + role_);
    return part;
  }

 private:
  const char* role_;
  Factory factory_;
};

// The parts of the layers above the game that the hub (and the screens it hosts) create: each
// role is an abstract class of this folder with the operations its callers use, and the
// program's wiring says which class plays it. Adding a role is one line here and one in the
// wiring.
struct HubParts {
  HubRole<IFMiniKaiwa> miniKaiwa{"miniKaiwa"};
  HubRole<IFReplayKaiwa> replayKaiwa{"replayKaiwa"};
  HubRole<IFSelectScene> selectScene{"SelectScene"};
  HubRole<IFTreeScene> treeScene{"TreeScene"};
  HubRole<IFSinkaEffect> sinkaEffect{"sinkaEffect"};
  HubRole<IFEndingMovie> endingMovie{"endingMovie"};
  HubRole<IFResultPop> resultPop{"resultPop"};
  HubRole<IFKaiwaHeartMC1> kaiwaHeartMC1{"kaiwaHeartMC1"};
};

// The program's table: filled once by the wiring before the first scene is built; tests fill
// it with their own parts.
HubParts& hubParts();
