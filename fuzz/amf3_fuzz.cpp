// Feeds arbitrary bytes to the AMF3 decoder. Whatever it accepts must encode, and read back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/Amf3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pf::amf3::Decoded d = pf::amf3::decode(std::span(data, size));
  if (!d.ok()) return 0;
  if (d.consumed > size) std::abort();
  std::vector<std::uint8_t> once = pf::amf3::encode(d.value);
  pf::amf3::Decoded again = pf::amf3::decode(once);
  if (!again.ok() || again.consumed != once.size()) std::abort();
  if (pf::amf3::encode(again.value) != once) std::abort();
  return 0;
}
