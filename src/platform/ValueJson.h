#pragma once

#include <string>
#include <string_view>

#include "platform/Value.h"

// Save values as JSON text, for fixtures, test expectations and bug reports.
//
// The mapping: undefined (a list's hole, a missing entry) is `null`; whole numbers are JSON
// integers and reals always carry a fraction or an exponent ("138.0"), so the two kinds come
// back as they were; lists are arrays; objects keep their member order. The three values JSON
// cannot write directly are objects of one marker member: a null value is {"$null": true},
// and a real that is not finite is {"$number": "NaN"}, {"$number": "Infinity"} or
// {"$number": "-Infinity"}.
namespace pf {

// Indented by `indent` spaces per level (negative: all on one line). Bytes of a text that are
// not UTF-8 come out as U+FFFD.
std::string toJsonText(const Value& value, int indent = 2);

// Reads one JSON value (the whole text). On failure `out` is untouched and `error` says why.
bool parseJsonValue(std::string_view text, Value& out, std::string& error);

}  // namespace pf
