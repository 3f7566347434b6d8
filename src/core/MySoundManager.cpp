/*
 * Turns requests made by name into calls on the MySound entries of two tables, effects and tunes.
 * Effects can play side by side, while tunes share nowBGM: switchBGM stops the tune it names
 * before it starts the next, and the stop, pause and resume calls for tunes act on that entry. A
 * sound has to be added before it can be requested. A frame listener on sprite calls loop, which
 * passes the step on to playing entries whose volume still has to move.
 */
#include "core/MySoundManager.h"

#include <algorithm>
#include <iostream>

#include "platform/SoundLibrary.h"

MySoundManager::MySoundManager(pf::SoundLibrary* library)
    : library_(library ? library : &pf::SoundLibrary::shared()) {
  // The callback captures this, so the manager must keep its address while the listener lives; the
  // deleted copy operations also rule out moves.
  frame_ = sprite->addEventListener(pf::Event::ENTER_FRAME, [this](pf::Event&) { loop(); });
}

MySoundManager::~MySoundManager() = default;

void MySoundManager::add(Table& table, const std::string& name, const std::string& SoundClass, double startTime,
                         int loops, double volume, bool sugu) {
  if (name.empty() || table.find(name)) return;  // the first entry of a name stays
  // The volume is capped at 2.5, so 3.0 becomes 2.5; lower values pass unchanged.
  auto entry = std::make_unique<MySound>(*this, SoundClass, startTime, loops, std::min(volume, VOLME_250), sugu);
  // The vector owns the sound and byName only points to it, so the pointer has to be read before
  // the move empties entry. Growth of the vector moves the owners, not the sounds, and the
  // pointers stay valid.
  table.byName.emplace(name, entry.get());
  table.entries.push_back(std::move(entry));
}

void MySoundManager::addSE(const std::string& name, const std::string& SoundClass, double startTime, int loops,
                           double volume, bool sugu) {
  add(mySoundSEArr, name, SoundClass, startTime, loops, volume, sugu);
}

void MySoundManager::addBGM(const std::string& name, const std::string& SoundClass, double startTime, int loops,
                            double volume, bool sugu) {
  add(mySoundBGMArr, name, SoundClass, startTime, loops, volume, sugu);
}

MySound* MySoundManager::known(const Table& table, const std::string& name, const char* kind) {
  if (MySound* s = table.find(name)) return s;
  // The kind is part of the key, so a name missing from both tables can be reported once as an
  // effect and once as a tune.
  if (noted_.insert(std::string(kind) + name).second) {
    std::cerr << "sound: no " << kind << " named \"" << name << "\"; the request is ignored\n";
  }
  return nullptr;
}

// Tunes ---------------------------------------------------------------------------------------------

void MySoundManager::switchBGM(const std::string& name, int msec) {
  // A tune that is already current is not restarted, and its msec is ignored.
  if (name == nowBGM) return;
  // An unknown name changes nothing: the current tune plays on.
  MySound* next = known(mySoundBGMArr, name, "tune");
  if (!next) return;
  // With no current tune nowBGM is empty, and the lookup finds nothing because add refuses empty
  // names.
  if (MySound* current = bgm(nowBGM)) current->_stop();
  nowBGM = name;
  next->_play(msec);
}

void MySoundManager::playBGM(const std::string& name) { switchBGM(name, 0); }

void MySoundManager::playFadeBGM(const std::string& name, int msec) { switchBGM(name, msec); }

void MySoundManager::stopBGM() {
  if (nowBGM.empty()) return;
  if (MySound* current = bgm(nowBGM)) current->_stop();
  nowBGM.clear();
}

void MySoundManager::stopFadeBGM(int msec) {
  // Does not clear nowBGM itself, unlike stopBGM, so the fading tune can still be paused or
  // stopped.
  if (MySound* current = bgm(nowBGM)) current->_stop_fade(msec);
}

void MySoundManager::chudanBGM() {
  if (MySound* current = bgm(nowBGM)) current->_chudan();
}

void MySoundManager::rePlayBGM() {
  if (MySound* current = bgm(nowBGM)) current->_rePlay();
}

// Effects -------------------------------------------------------------------------------------------

void MySoundManager::playSE(const std::string& name) {
  if (MySound* s = known(mySoundSEArr, name, "effect")) s->_play();
}

void MySoundManager::stopSE(const std::string& name) {
  if (MySound* s = known(mySoundSEArr, name, "effect")) s->_stop();
}

void MySoundManager::stopSEAll() {
  for (auto& s : mySoundSEArr.entries) s->_stop();
}

void MySoundManager::chudanSEAll() {
  for (auto& s : mySoundSEArr.entries) {
    if (s->playFlg == 1) s->_chudan();
  }
}

void MySoundManager::rePlaySEAll() {
  for (auto& s : mySoundSEArr.entries) s->_rePlay();
}

// Sound off and on -----------------------------------------------------------------------------------

void MySoundManager::volOff(Table& table) {
  for (auto& s : table.entries) {
    // Set on silent entries too, so the flag is in place before they next play; a channel is
    // touched only where a sound is playing.
    s->offFlg = 1;
    if (s->playFlg == 1 && s->soundChannel) {
      s->soundTran = 0;
      s->soundChannel->setVolume(0);
    }
  }
}

void MySoundManager::volOn(Table& table) {
  for (auto& s : table.entries) {
    s->offFlg = 0;
    if (s->playFlg == 1 && s->soundChannel) {
      // An entry with an envelope returns to the envelope's volume at its last recorded interval,
      // not to defVol.
      s->soundTran = s->namiFlg == 1 ? s->envelopeAt(s->nowPos) : s->defVol;
      s->soundChannel->setVolume(s->soundTran);
    }
  }
}

void MySoundManager::volOffBGM() { volOff(mySoundBGMArr); }
void MySoundManager::volOffSE() { volOff(mySoundSEArr); }
void MySoundManager::volOnBGM() { volOn(mySoundBGMArr); }
void MySoundManager::volOnSE() { volOn(mySoundSEArr); }

// Envelopes and sound data --------------------------------------------------------------------

void MySoundManager::startVolSE(const std::string& name, double volume) {
  if (MySound* s = known(mySoundSEArr, name, "effect")) s->_start_vol(volume);
}
void MySoundManager::endVolSE(const std::string& name, double volume) {
  if (MySound* s = known(mySoundSEArr, name, "effect")) s->_end_vol(volume);
}
void MySoundManager::insertVolSE(const std::string& name, double millisecond, double volume) {
  if (MySound* s = known(mySoundSEArr, name, "effect")) s->_insert_vol(millisecond, volume);
}
void MySoundManager::startVolBGM(const std::string& name, double volume) {
  if (MySound* s = known(mySoundBGMArr, name, "tune")) s->_start_vol(volume);
}
void MySoundManager::endVolBGM(const std::string& name, double volume) {
  if (MySound* s = known(mySoundBGMArr, name, "tune")) s->_end_vol(volume);
}
void MySoundManager::insertVolBGM(const std::string& name, double millisecond, double volume) {
  if (MySound* s = known(mySoundBGMArr, name, "tune")) s->_insert_vol(millisecond, volume);
}
void MySoundManager::resetSE(const std::string& name) {
  if (MySound* s = known(mySoundSEArr, name, "effect")) s->_reset_vol();
}
void MySoundManager::resetBGM(const std::string& name) {
  if (MySound* s = known(mySoundBGMArr, name, "tune")) s->_reset_vol();
}
void MySoundManager::clearSE(const std::string& name) {
  if (MySound* s = known(mySoundSEArr, name, "effect")) s->soundDelete();
}
void MySoundManager::clearBGM(const std::string& name) {
  MySound* s = known(mySoundBGMArr, name, "tune");
  if (!s) return;
  // Stopping the current tune also clears nowBGM; otherwise a later playBGM of this name would
  // return early in switchBGM.
  if (name == nowBGM) stopBGM();
  s->soundDelete();
}

// The frame step ------------------------------------------------------------------------------

void MySoundManager::loop() {
  for (auto& s : mySoundBGMArr.entries) {
    if (s->playFlg == 1 && ((s->loopFlg == 1 && s->namiFlg == 1) || s->fadeFlg != 0)) s->sound_loop();
  }
  for (auto& s : mySoundSEArr.entries) {
    // No call in this class starts a fade on an effect, so this test leaves out fadeFlg; tunes are
    // stepped for a fade even without an envelope.
    if (s->playFlg == 1 && s->loopFlg == 1 && s->namiFlg == 1) s->sound_loop();
  }
}
