/*
 * Checks the AMF3 codec in both directions: exact bytes out of encode, equal values back from
 * decode, and an error kind for input that must be refused. Most inputs are written by hand, so it
 * helps to know that a length or reference is a variable-length integer whose lowest bit tells
 * them apart: 1 for inline data, 0 for an index into a table of what was read earlier. Strings,
 * objects with lists, and traits each have their own table, counted from 0. Small builders produce
 * the deep and self-multiplying inputs that probe the limits.
 */
#include "platform/Amf3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SaveFixtures.h"

namespace {

using pf::Value;
using Bytes = std::vector<std::uint8_t>;
namespace amf3 = pf::amf3;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
// failure the caller goes on with an undefined value.
Value decodeOk(const Bytes& b) {
  amf3::Decoded d = amf3::decode(b);
  EXPECT_TRUE(d.ok()) << (d.error ? d.error->message : "");
  return d.value;
}

// One value with its exact encoding. readBack is the type expected after decoding, which depends
// on the marker written: whole numbers beyond the integer range come back as Double.
struct Vector {
  Value value;
  Bytes bytes;
  Value::Type readBack;
};

TEST(Amf3, NumbersAtTheIntegerBoundaries) {
  // Integers hold 29 bits, from -268435456 to 268435455; one step outside switches to an
  // eight-byte double. Each byte carries 7 bits and a continue bit, so 128 becomes 0x81 0x00. A
  // fourth byte carries all 8 bits, so 2097152 is 0x80 0xC0 0x80 0x00, that is 0x40 shifted left
  // by 15.
  const Vector cases[] = {
      {0, {0x04, 0x00}, Value::Type::Int},
      {127, {0x04, 0x7F}, Value::Type::Int},
      {128, {0x04, 0x81, 0x00}, Value::Type::Int},
      {16383, {0x04, 0xFF, 0x7F}, Value::Type::Int},
      {16384, {0x04, 0x81, 0x80, 0x00}, Value::Type::Int},
      {2097151, {0x04, 0xFF, 0xFF, 0x7F}, Value::Type::Int},
      {2097152, {0x04, 0x80, 0xC0, 0x80, 0x00}, Value::Type::Int},
      {268435455, {0x04, 0xBF, 0xFF, 0xFF, 0xFF}, Value::Type::Int},
      {-1, {0x04, 0xFF, 0xFF, 0xFF, 0xFF}, Value::Type::Int},
      {-268435456, {0x04, 0xC0, 0x80, 0x80, 0x00}, Value::Type::Int},
      {268435456, {0x05, 0x41, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, Value::Type::Double},
      {-268435457, {0x05, 0xC1, 0xB0, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, Value::Type::Double},
      {1700000000, {0x05, 0x41, 0xD9, 0x54, 0xFC, 0x40, 0x00, 0x00, 0x00}, Value::Type::Double},
      {1.5, {0x05, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, Value::Type::Double},
      {Value(), {0x00}, Value::Type::Undefined},
      {nullptr, {0x01}, Value::Type::Null},
      {false, {0x02}, Value::Type::Bool},
      {true, {0x03}, Value::Type::Bool},
      {"", {0x06, 0x01}, Value::Type::Text},
      {"ハ", {0x06, 0x07, 0xE3, 0x83, 0x8F}, Value::Type::Text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.debugString());
    EXPECT_EQ(amf3::encode(c.value), c.bytes);
    Value back = decodeOk(c.bytes);
    EXPECT_EQ(back.type(), c.readBack);
    EXPECT_EQ(back, c.value);
  }
}

TEST(Amf3, ListsAndObjectsShareStringsAndTraits) {
  // The outer and inner objects are both anonymous and dynamic, so the inner one can reuse the
  // first traits. Member names and text values share one string table, which is why the value "a"
  // is written as a reference to the name.
  Value v = Value::object();
  v["a"] = Value::list({Value(), 1});
  v["b"] = "a";
  v["c"] = Value::object();
  v["c"]["a"] = "";
  const Bytes expected = {
      0x0A, 0x0B, 0x01,                    // object, inline dynamic anonymous traits, class ""
      0x03, 'a',                           // "a" (string 0)
      0x09, 0x05, 0x01, 0x00, 0x04, 0x01,  // list of 2: no named part, [0] undefined, [1] 1
      0x03, 'b',                           // "b" (string 1)
      0x06, 0x00,                          // string reference 0: "a"
      0x03, 'c',                           // "c" (string 2)
      0x0A, 0x01,                          // object with traits reference 0
      0x00, 0x06, 0x01,                    // member "a" by reference, value "" (never in the table)
      0x01,                                // end of the inner object
      0x01,                                // end of the outer object
  };
  EXPECT_EQ(amf3::encode(v), expected);
  EXPECT_EQ(decodeOk(expected), v);
}

TEST(Amf3, SavesOfEveryShapeRoundTrip) {
  for (const Value& save : {fixtures::firstRunSave(), fixtures::playedSave(), fixtures::adNgStore()}) {
    Bytes bytes = amf3::encode(save);
    // The extra bytes must stay unread: consumed has to stop at the end of the value, so a caller
    // can go on reading from there.
    Bytes withTail = cat({bytes, {0x04, 0x01, 0xFF}});
    amf3::Decoded d = amf3::decode(withTail);
    ASSERT_TRUE(d.ok()) << d.error->message;
    EXPECT_EQ(d.consumed, bytes.size());
    EXPECT_EQ(d.value, save);
    EXPECT_EQ(amf3::encode(d.value), bytes);
  }
  Value played = decodeOk(amf3::encode(fixtures::playedSave()));
  EXPECT_EQ(played["lastAppData"].type(), Value::Type::Double);
  EXPECT_EQ(played["lastAppData"].toInt(), 1'700'000'123);
  EXPECT_EQ(played["tyudan_time"].toDouble(), 1'700'000'123'456.5);
  EXPECT_EQ(played["is_new"].type(), Value::Type::Bool);
  EXPECT_TRUE(played["evoMemory"][0].isUndefined());
  EXPECT_EQ(played["ikeName"][2].toString(), "ミサキ");
  EXPECT_EQ(played["oboemasu_hukidasi"][1][3].toDouble(), -12.75);
}

TEST(Amf3, ReadsReferencesAndIndexNamesWrittenByOtherWriters) {
  // A list with entries under index names only ("1", "3") and one with both parts.
  const Bytes named = {0x09, 0x01, 0x03, '1', 0x04, 0x05, 0x03, '3', 0x04, 0x07, 0x01};
  // 0x01 after the marker means no entries in the unnamed part. The named entries fill 1 and 3,
  // and the gaps at 0 and 2 become undefined.
  EXPECT_EQ(decodeOk(named), Value::list({Value(), 5, Value(), 7}));
  const Bytes both = {0x09, 0x03, 0x03, '2', 0x06, 0x03, 'x', 0x01, 0x00};
  EXPECT_EQ(decodeOk(both), Value::list({Value(), Value(), "x"}));

  // A list of: an object {k: "v"}, a second object by traits reference {k: <ref "k">},
  // a reference to the first object, a string reference to "v".
  const Bytes refs = {0x09, 0x09, 0x01,                                   // list of 4
                      0x0A, 0x0B, 0x01, 0x03, 'k', 0x06, 0x03, 'v', 0x01,  // object 1 {k: "v"}
                      0x0A, 0x01, 0x00, 0x06, 0x00, 0x01,                  // object 2 {k: "k"}
                      0x0A, 0x02,                                          // object reference 1
                      0x06, 0x02};                                         // string reference 1
  // The outer list takes object index 0, so the first object is index 1 and its reference is 1 <<
  // 1 = 0x02. Likewise "k" is string 0 and "v" is string 1.
  Value list = decodeOk(refs);
  Value first = Value::object();
  first["k"] = "v";
  Value second = Value::object();
  second["k"] = "k";
  EXPECT_EQ(list, Value::list({first, second, first, "v"}));
  list[2]["k"] = "changed";  // a referenced object arrives as a copy of its own
  EXPECT_EQ(list[0]["k"].toString(), "v");

  // A typed object with sealed members x, y, read twice through a traits reference.
  const Bytes sealed = {0x09, 0x05, 0x01,                                                  // list of 2
                        0x0A, 0x23, 0x05, 'P', 't', 0x03, 'x', 0x03, 'y', 0x04, 0x01, 0x04, 0x02,
                        0x0A, 0x01, 0x04, 0x03, 0x04, 0x04};
  // 0x23 declares inline traits with two sealed members and no dynamic part: 2 << 4 plus the low
  // bits 0011. The values follow in the order of the names, without an end mark.
  Value points = decodeOk(sealed);
  EXPECT_EQ(points[0]["y"].toInt(), 2);
  EXPECT_EQ(points[1]["x"].toInt(), 3);
  EXPECT_EQ(points[1]["y"].toInt(), 4);
}

Bytes nested(int depth) {
  Bytes b;
  for (int i = 0; i < depth; ++i) b.insert(b.end(), {0x09, 0x03, 0x01});
  b.push_back(0x00);
  return b;
}

// Each list holds its predecessor twice, by reference: the value doubles at every level.
Bytes expanding(int levels) {
  Bytes b = {0x09, 0x03, 0x01};  // outer list of 1
  for (int i = 0; i < levels; ++i) {
    b.insert(b.end(), {0x09, 0x05, 0x01});
  }
  b.insert(b.end(), {0x04, 0x01, 0x04, 0x01});  // innermost pair of numbers
  // The outer list is object 0 and the list opened in round i is object i + 1, so going back
  // outwards each list gets its own first entry again as its second. With 2 levels the last bytes
  // are 0x09 0x04, a reference to object 2. The index must fit one byte, so levels may not exceed
  // 63.
  for (int i = levels - 1; i >= 1; --i) b.insert(b.end(), {0x09, static_cast<std::uint8_t>((i + 1) << 1)});
  return b;
}

// A list of two: `inner` nested lists, then `outer` nested lists around a reference to the
// first; the copy lands `outer` levels deeper than the original.
Bytes deepReference(int inner, int outer) {
  Bytes b = {0x09, 0x05, 0x01};
  Bytes first = nested(inner);
  b.insert(b.end(), first.begin(), first.end());
  for (int i = 0; i < outer; ++i) b.insert(b.end(), {0x09, 0x03, 0x01});
  b.insert(b.end(), {0x09, 0x02});
  return b;
}

TEST(Amf3, DamagedInputIsRejected) {
  struct Case {
    const char* what;
    Bytes bytes;
    amf3::ErrorKind kind;
  };
  // EndOfInput is for data that stops too soon, Malformed for bytes that no further input could
  // make acceptable. The oversized list claims 134217727 entries with one byte left. A reference
  // to a value still being read is refused, since references arrive as copies and that one is not
  // complete.
  const Case cases[] = {
      {"empty", {}, amf3::ErrorKind::EndOfInput},
      {"XML document", {0x07, 0x01}, amf3::ErrorKind::Malformed},
      {"date", {0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, amf3::ErrorKind::Malformed},
      {"XML", {0x0B, 0x01}, amf3::ErrorKind::Malformed},
      {"byte array", {0x0C, 0x03, 0x00}, amf3::ErrorKind::Malformed},
      {"int vector", {0x0D, 0x01, 0x00}, amf3::ErrorKind::Malformed},
      {"uint vector", {0x0E, 0x01, 0x00}, amf3::ErrorKind::Malformed},
      {"double vector", {0x0F, 0x01, 0x00}, amf3::ErrorKind::Malformed},
      {"object vector", {0x10, 0x01, 0x00, 0x01}, amf3::ErrorKind::Malformed},
      {"dictionary", {0x11, 0x01, 0x00}, amf3::ErrorKind::Malformed},
      {"unknown marker", {0x42}, amf3::ErrorKind::Malformed},
      {"string reference out of range", {0x06, 0x00}, amf3::ErrorKind::Malformed},
      {"object reference out of range", {0x09, 0x03, 0x01, 0x09, 0x02}, amf3::ErrorKind::Malformed},
      {"reference to the list being read", {0x09, 0x03, 0x01, 0x09, 0x00}, amf3::ErrorKind::Malformed},
      {"reference to the object being read", {0x0A, 0x0B, 0x01, 0x03, 'a', 0x0A, 0x00, 0x01}, amf3::ErrorKind::Malformed},
      {"traits reference out of range", {0x0A, 0x05, 0x01}, amf3::ErrorKind::Malformed},
      {"externalizable object", {0x0A, 0x07, 0x03, 'X'}, amf3::ErrorKind::Malformed},
      {"name in a list", {0x09, 0x01, 0x03, 'a', 0x00, 0x01}, amf3::ErrorKind::Malformed},
      {"index name with leading zero", {0x09, 0x01, 0x05, '0', '1', 0x00, 0x01}, amf3::ErrorKind::Malformed},
      {"negative index name", {0x09, 0x01, 0x05, '-', '1', 0x00, 0x01}, amf3::ErrorKind::Malformed},
      {"index name far beyond the input", {0x09, 0x01, 0x0F, '9', '9', '9', '9', '9', '9', '9', 0x00, 0x01},
       amf3::ErrorKind::Malformed},
      {"list longer than the input", {0x09, 0xBF, 0xFF, 0xFF, 0xFF, 0x01}, amf3::ErrorKind::EndOfInput},
      {"text longer than the input", {0x06, 0xBF, 0xFF, 0xFF, 0xFF, 'a'}, amf3::ErrorKind::EndOfInput},
      {"sealed names longer than the input", {0x0A, 0xBF, 0xFF, 0xFF, 0xF3, 0x01}, amf3::ErrorKind::EndOfInput},
      {"nesting too deep", nested(amf3::kMaxDepth + 1), amf3::ErrorKind::Malformed},
      {"references expanding beyond the input", expanding(40), amf3::ErrorKind::Malformed},
      {"reference copied too deep", deepReference(40, 30), amf3::ErrorKind::Malformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    amf3::Decoded d = amf3::decode(c.bytes);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error->kind, c.kind) << d.error->message;
    EXPECT_TRUE(d.value.isUndefined());
  }
  // The limits themselves are fine.
  EXPECT_TRUE(amf3::decode(nested(amf3::kMaxDepth)).ok());
  // The copy lies under the outer list and the `outer` lists, so its depth is 1 + (kMaxDepth - 41)
  // + 40 = kMaxDepth, exactly the limit.
  EXPECT_TRUE(amf3::decode(deepReference(40, amf3::kMaxDepth - 41)).ok());
  amf3::Decoded small = amf3::decode(expanding(6));
  ASSERT_TRUE(small.ok()) << small.error->message;
  EXPECT_EQ(small.value[0][1][0][1][0][1][0].toInt(), 1);
}

TEST(Amf3, EveryTruncationOfASaveIsDamaged) {
  const Bytes bytes = amf3::encode(fixtures::playedSave());
  // Runs from the empty prefix to one byte short of the whole. A cut must be reported as
  // EndOfInput, so it stays distinct from corrupt bytes.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    amf3::Decoded d = amf3::decode(std::span(bytes.data(), n));
    ASSERT_FALSE(d.ok()) << "prefix of " << n << " bytes";
    EXPECT_EQ(d.error->kind, amf3::ErrorKind::EndOfInput) << n << ": " << d.error->message;
  }
}

TEST(Amf3, ValuesTheFormatCannotHoldAreRefused) {
  Value deep = Value::list();
  Value* p = &deep;
  // Adds kMaxDepth lists inside the first, one more than the limit that decode accepts.
  for (int i = 0; i < amf3::kMaxDepth; ++i) {
    (*p)[0] = Value::list();
    p = &(*p)[0].make();
  }
  EXPECT_THROW(amf3::encode(deep), std::length_error);
  Value o = Value::object();
  // An empty name marks the end of an object's members, so writing this one would end the object
  // early.
  o[""] = 1;  // no name: the member is left out
  EXPECT_EQ(amf3::encode(o), (Bytes{0x0A, 0x0B, 0x01, 0x01}));
}

}  // namespace
