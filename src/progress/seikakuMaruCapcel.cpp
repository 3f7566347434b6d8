/*
 * Hands the shared node frame its circular symbol and pictures: 4 plain, 5 current.
 */
#include "progress/seikakuMaruCapcel.h"

seikakuMaruCapcel::seikakuMaruCapcel() : seikakuCapcel("seikakuMaruCapcel", 4, 5) {}
