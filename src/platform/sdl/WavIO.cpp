/*
 * Turns a WAV file into 16-bit samples at kRate with kChannels channels, or works out from its
 * headers alone how many frames that would be. Loading leaves decoding and conversion to SDL and
 * returns null, after a line on stderr, when one of SDL's steps fails. Counting walks the chunks
 * itself and returns an empty optional when they don't settle the length.
 */
#include <SDL.h>

#include <cstring>
#include <fstream>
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
  // SDL converts in place, so the buffer must hold the largest size the data reaches on the way,
  // len * len_mult, not just the input. The 8 spare bytes also keep the vector non-empty for a
  // file without samples.
  std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult) + 8);
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    std::cerr << "sound: cannot convert " << path << ": " << SDL_GetError() << "\n";
    return nullptr;
  }
  // len_cvt is filled in by SDL_ConvertAudio, so without a conversion the input length counts.
  const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
  auto data = std::make_shared<SoundData>();
  // The division drops a trailing partial frame: with two channels a frame is 4 bytes, and 1003
  // bytes give 250 frames.
  const std::size_t frames = static_cast<std::size_t>(bytes) / (sizeof(int16_t) * kChannels);
  data->samples.resize(frames * kChannels);
  std::memcpy(data->samples.data(), work.data(), data->samples.size() * sizeof(int16_t));
  return data;
}

namespace {

// Each byte goes through uint8_t first, because a signed char of 0x80 or more would spread its
// sign over the higher bytes.
uint32_t le32(const char* p) {
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) | static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
}
uint16_t le16(const char* p) {
  return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}

}  // namespace

// Walks the chunks up to "data": the format chunk gives the rate and the bytes a frame takes,
// the data chunk's size the frames. Formats whose frames are not of one fixed size (ADPCM)
// give nothing, and the file is decoded to learn its length.
std::optional<std::size_t> SoundData::wavFrames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[12];
  if (!in.read(head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  bool fixedFrames = false;
  char chunk[8];
  while (in.read(chunk, 8)) {
    const uint32_t size = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return std::nullopt;
      std::vector<char> fmt(size);
      if (!in.read(fmt.data(), static_cast<std::streamsize>(size))) return std::nullopt;
      uint16_t tag = le16(fmt.data());
      if (tag == 0xFFFE && size >= 26) tag = le16(fmt.data() + 24);  // extensible: the sub-format's tag
      rate = le32(fmt.data() + 4);
      blockAlign = le16(fmt.data() + 12);
      fixedFrames = tag == 1 || tag == 3 || tag == 6 || tag == 7;  // PCM, float, A-law, mu-law
      // Chunks are padded to an even length, and the pad byte isn't counted in the size.
      if (size % 2) in.ignore(1);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // This also catches a data chunk that comes before the format chunk.
      if (!fixedFrames || rate == 0 || blockAlign == 0) return std::nullopt;
      const uint64_t frames = size / blockAlign;
      // The product is taken in 64 bits and before the division, which rounds down: 1000 frames at
      // half of kRate count as 2000.
      return static_cast<std::size_t>(rate == kRate ? frames : frames * kRate / rate);
    } else {
      // Widening the size before adding the pad byte keeps the largest odd size from wrapping to
      // 0.
      in.ignore(static_cast<std::streamsize>(size) + (size % 2));
    }
  }
  return std::nullopt;
}

}  // namespace pf
