#include "core/Loading.h"

#include "platform/ArtLibrary.h"

// The look and the timeline (parking, showing, removing itself) come with the art's clip.
Loading::Loading() : pf::MovieClip(18) { pf::ArtLibrary::shared().build(*this, "Loading"); }
