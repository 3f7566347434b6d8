#pragma once

#include "core/Main.h"
#include "game/HubParts.h"

// The whole program's scene classes and services, as the application object expects them,
// with the window's life cycle mapped onto the application's events: the app deactivates when
// its window is minimised or hidden, activates when it is shown again (losing the keyboard
// focus alone changes nothing), and exits when the user quits. It also installs the hub's part
// table (appHubParts), which the scenes it supplies rely on.
Main::Services appServices();

// Which class of the story and progress layers plays each role the hub creates.
HubParts appHubParts();
