#include "progress/seikakuMaruCapcel.h"

#include "platform/ArtLibrary.h"

seikakuMaruCapcel::seikakuMaruCapcel() { pf::ArtLibrary::shared().build(*this, "seikakuMaruCapcel"); }
