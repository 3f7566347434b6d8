#pragma once

#include "core/Main.h"

// The whole program's scene classes and services, as the application object expects them.
Main::Services appServices();
