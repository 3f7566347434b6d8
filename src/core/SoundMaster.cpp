/*
 * Registers a fixed catalogue of effects and tunes with the sound manager, then applies the saved
 * sound setting. It also hooks the shared art library, so that a frame action naming a sound ends
 * in playSE. The hook holds a pointer to this object, which ties its lifetime to the destructor.
 */
#include "core/SoundMaster.h"

#include <array>

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "platform/ArtLibrary.h"

namespace {

using M = MySoundManager;
using Entry = SoundMaster::CatalogueEntry;

// The array size is written out and has to match the rows. Too many rows fail to compile, but too
// few leave trailing entries with null name and symbol pointers, which the constructor would still
// register.
constexpr std::array<Entry, 57> kEffects = {{
    {"meter", "SE_METER", 0, M::VOLME_100},
    {"huriko", "SE_HURIKO", 0, M::VOLME_100},
    {"kare", "SE_KARE", 0, M::VOLME_80},
    {"tap", "SE_TAP", 0, M::VOLME_40},
    {"button", "SE_BUTTON", 0, M::VOLME_80},
    {"back", "SE_BACK", 0, M::VOLME_80},
    {"kaiwaMax", "SE_KAIWA_MAX", 0, M::VOLME_60},
    {"select", "SE_SENTAKUSI", 0, M::VOLME_100},
    {"kaitoMaru", "SE_KAITO_MARU", 0, M::VOLME_100},
    {"kaitoSankaku", "SE_KAITO_SANKAKU", 0, M::VOLME_100},
    {"kaitoBatu", "SE_KAITO_BATU", 0, M::VOLME_100},
    {"tansyuku", "SE_TANSYUKU", 0, M::VOLME_100},
    {"newhukidasi", "SE_NEWHUKI", 0, M::VOLME_100},
    {"henka", "SE_HENKA", 0, M::VOLME_60},
    {"kiran", "SE_KIRAN", 0, M::VOLME_100},
    {"poko", "SE_POKO", 0, M::VOLME_60},
    {"kieru", "SE_heartKieru", 0, M::VOLME_100},
    {"kigenUp", "SE_KIGENUP", 0, M::VOLME_100},
    {"titleDoa", "SE_TITLEDOA", 0, M::VOLME_100},
    {"meterIppai", "SE_IPPAI", 0, M::VOLME_100},
    {"coffeeOto", "SE_COFFEEOTO", 0, M::VOLME_100},
    {"titleButton", "SE_TITLEBUTTON", 0, M::VOLME_100},
    {"endsinpaku", "SE_ENDSINPAKU", 0, M::VOLME_100},
    {"prederu", "SE_PREDERU", 0, M::VOLME_100},
    {"normalEnd", "SE_NORMALEND", 0, M::VOLME_100},
    {"zibunclick", "SE_ZIBUNCLICK", 0, M::VOLME_100},
    {"obi", "SE_OBI", 0, M::VOLME_100},
    {"SE1", "SE1", 0, M::VOLME_100},
    {"SE2", "SE2", 0, M::VOLME_100},
    {"SE3", "SE3", 0, M::VOLME_100},
    {"SE4", "SE4", 0, M::VOLME_100},
    {"SE5", "SE5", 0, M::VOLME_100},
    {"SE6", "SE6", 0, M::VOLME_100},
    {"SE7", "SE7", 0, M::VOLME_100},
    {"SE8", "SE8", 0, M::VOLME_100},
    {"SE9", "SE9", 0, M::VOLME_100},
    {"SE10", "SE10", 0, M::VOLME_100},
    {"SE11", "SE11", 0, M::VOLME_100},
    {"SE12", "SE12", 0, M::VOLME_100},
    {"SE13", "SE13", 0, M::VOLME_100},
    {"SE14", "SE14", 0, M::VOLME_100},
    {"SE15", "SE15", 0, M::VOLME_100},
    {"SE16", "SE16", 0, M::VOLME_100},
    {"SE17", "SE17", 0, M::VOLME_100},
    {"SE18", "SE18", 0, M::VOLME_100},
    {"SE19", "SE19", 0, M::VOLME_100},
    {"SE20", "SE20", 0, M::VOLME_100},
    {"SE21", "SE21", 0, M::VOLME_100},
    {"SE22", "SE22", 0, M::VOLME_100},
    {"SE23", "SE23", 0, M::VOLME_100},
    {"SE24", "SE24", 0, M::VOLME_100},
    {"SE25", "SE25", 0, M::VOLME_100},
    {"SE26", "SE26", 0, M::VOLME_100},
    {"SE27", "SE27", 0, M::VOLME_100},
    {"SE28", "SE28", 0, M::VOLME_100},
    {"SE29", "SE29", 0, M::VOLME_100},
    {"SE30", "SE30", 0, M::VOLME_100},
}};

// Unlike the effects, many tunes start past the beginning of their sound: BGM1 has start time 100,
// BGM10 has 0. Names are lookup keys and have to be used exactly as spelled, title_bgn included.
constexpr std::array<Entry, 19> kTunes = {{
    {"heya_bgm", "BGM_HEYA", 50, M::VOLME_100},
    {"seikaku_bgm", "BGM_SEIKAKU", 0, M::VOLME_30},
    {"op_bgm", "BGM_OP", 0, M::VOLME_50},
    {"fever_bgm", "BGM_FEVER", 40, M::VOLME_80},
    {"title_bgn", "BGM_TITLE", 50, M::VOLME_80},
    {"BGM1", "BGM1", 100, M::VOLME_70},
    {"BGM2", "BGM2", 30, M::VOLME_100},
    {"BGM3", "BGM3", 10, M::VOLME_70},
    {"BGM4", "BGM4", 15, M::VOLME_40},
    {"BGM5", "BGM5", 50, M::VOLME_60},
    {"BGM6", "BGM6", 25, M::VOLME_50},
    {"BGM7", "BGM7", 30, M::VOLME_80},
    {"BGM8", "BGM8", 30, M::VOLME_80},
    {"BGM9", "BGM9", 100, M::VOLME_60},
    {"BGM10", "BGM10", 0, M::VOLME_100},
    {"BGM11", "BGM11", 20, M::VOLME_40},
    {"BGM12", "BGM12", 50, M::VOLME_60},
    {"BGM13", "BGM13", 40, M::VOLME_30},
    {"BGM14", "BGM14", 50, M::VOLME_50},
}};

}  // namespace

// The spans view constant arrays with static storage, so they own nothing and stay valid for the
// whole run.
std::span<const SoundMaster::CatalogueEntry> SoundMaster::effectCatalogue() { return kEffects; }
std::span<const SoundMaster::CatalogueEntry> SoundMaster::tuneCatalogue() { return kTunes; }

// The save object main.so has to exist before this runs, because the sound setting is read from
// it.
SoundMaster::SoundMaster(Main& m, pf::SoundLibrary* library)
    : main(m), mySoundManager(std::make_unique<MySoundManager>(library)) {
  // Effects make their sounds at once, tunes at their first play.
  for (const Entry& e : kEffects) mySoundManager->addSE(e.name, e.symbol, e.startTime, 1, e.volume, true);
  for (const Entry& e : kTunes) mySoundManager->addBGM(e.name, e.symbol, e.startTime, kTunePasses, e.volume);
  // A value of 1 silences tunes and effects together; other values switch both on. The constructor
  // reads the save just once, so a later change of soundNg needs its own volOn or volOff calls.
  if (main.so->data["soundNg"].toInt() == 1) {
    volOffBGM();
    volOffSE();
  } else {
    volOnBGM();
    volOnSE();
  }
  // The art's frame actions that play a sound name an effect.
  pf::ArtLibrary::shared().setSoundHook([this](const std::string& name) { playSE(name); });
}

// The art library is shared and can outlive this object; a hook left in place would call playSE
// through a dangling pointer.
SoundMaster::~SoundMaster() { pf::ArtLibrary::shared().setSoundHook(nullptr); }
