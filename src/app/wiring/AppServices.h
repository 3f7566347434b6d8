#pragma once

#include "core/Main.h"
#include "game/HubParts.h"

// The whole program's scene classes and services, as the application object expects them,
// with the window's life cycle mapped onto the application's events: the app is active while
// its window is shown and focused; it deactivates when either is lost, activates when both
// are back, and exits when the user quits. It also installs the hub's part table
// (appHubParts), which the scenes it supplies rely on.
Main::Services appServices();

// Which class of the story and progress layers plays each role the hub creates.
HubParts appHubParts();
