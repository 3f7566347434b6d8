#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Value.h"

// AMF3, the binary value format of the save files.
//
// What is written: undefined, null, false, true, integers in -2^28 .. 2^28 - 1 (U29 with sign
// extension), every other number as a big-endian double, UTF-8 strings (each non-empty string
// once, later as a reference), lists as arrays with an empty associative part and every entry
// in the dense part (holes as undefined), objects as anonymous dynamic objects (traits written
// once, later referenced). Members with an empty name cannot be written and are left out.
//
// What is read, besides that: string, object and traits references; array entries under
// index-valued names in the associative part ("1", "15"); sealed members of typed objects.
// Everything else (dates, XML, byte arrays, vectors, dictionaries, externalizable objects,
// array member names that are not indices) makes the input damaged, and so do truncation,
// references to missing entries or to an object that is still being read, nesting deeper than
// kMaxDepth and inputs that would expand far beyond their size.
namespace pf::amf3 {

inline constexpr int kMaxDepth = 64;

enum class ErrorKind {
  EndOfInput,  // the input ends inside the value
  Malformed,   // anything else
};

struct Error {
  ErrorKind kind;
  std::size_t offset;  // where the decoder stopped
  std::string message;
};

struct Decoded {
  Value value;                 // undefined when there is an error
  std::optional<Error> error;  // set when no value could be read
  std::size_t consumed = 0;    // bytes of the value; what follows it is not looked at
  bool ok() const { return !error.has_value(); }
};

// Reads one value from the start of `bytes`. Never throws on bad input.
Decoded decode(std::span<const std::uint8_t> bytes);

// Writes one value, appending to `out`. Throws std::length_error for what the format cannot
// hold (texts or lists of 2^28 entries or more, nesting deeper than kMaxDepth).
void encode(const Value& value, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encode(const Value& value);

}  // namespace pf::amf3
