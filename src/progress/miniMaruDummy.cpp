#include "progress/miniMaruDummy.h"

// The locked picture in a circular frame, and the circular veil, centred.
miniMaruDummy::miniMaruDummy() : miniDummy("miniMaruDummy", 1, 6, 0) {}
