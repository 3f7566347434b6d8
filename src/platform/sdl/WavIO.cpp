#include <SDL.h>

#include <cstring>
#include <iostream>

#include "platform/Audio.h"

namespace pf {

std::shared_ptr<SoundData> SoundData::loadWav(const std::string& path) {
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) {
    std::cerr << "sound: cannot read " << path << ": " << SDL_GetError() << "\n";
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, kChannels, kRate) < 0) {
    std::cerr << "sound: cannot convert " << path << ": " << SDL_GetError() << "\n";
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult) + 8);
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    std::cerr << "sound: cannot convert " << path << ": " << SDL_GetError() << "\n";
    return nullptr;
  }
  const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
  auto data = std::make_shared<SoundData>();
  const std::size_t frames = static_cast<std::size_t>(bytes) / (sizeof(int16_t) * kChannels);
  data->samples.resize(frames * kChannels);
  std::memcpy(data->samples.data(), work.data(), data->samples.size() * sizeof(int16_t));
  return data;
}

}  // namespace pf
