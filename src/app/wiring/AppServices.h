#pragma once

#include "core/Main.h"

// The whole program's scene classes and services, as the application object expects them,
// with the window's life cycle mapped onto the application's events: the app is active while
// its window is shown and focused; it deactivates when either is lost, activates when both
// are back, and exits when the user quits.
Main::Services appServices();
