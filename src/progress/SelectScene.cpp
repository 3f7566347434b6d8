#include "progress/SelectScene.h"

#include "core/Main.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

SelectScene::SelectScene() { pf::ArtLibrary::shared().build(*this, "SelectScene"); }

void SelectScene::_start() { main->soundMaster->playBGM("heya_bgm"); }
