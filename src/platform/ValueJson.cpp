/*
 * Converts a value tree to JSON text and back by two mirrored recursive walks, with marker objects
 * carrying the values JSON lacks. The ordered JSON type preserves member order in both directions.
 * Failures while reading travel as exceptions until the public entry point turns them into a false
 * result and a message.
 */
#include "platform/ValueJson.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Amf3.h"

namespace pf {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const Value& v) {
  switch (v.type()) {
    case Value::Type::Undefined: return nullptr;
    // The nested braces build an object, because the library treats a list of pairs that each
    // start with a string as members.
    case Value::Type::Null: return Json{{"$null", true}};
    case Value::Type::Bool: return v.toBool();
    case Value::Type::Int: return v.toInt();
    case Value::Type::Double: {
      const double d = v.toDouble();
      if (std::isnan(d)) return Json{{"$number", "NaN"}};
      if (std::isinf(d)) return Json{{"$number", d > 0 ? "Infinity" : "-Infinity"}};
      return d;
    }
    case Value::Type::Text: return v.text();
    case Value::Type::List: {
      Json out = Json::array();
      for (const Value& item : v.items()) out.push_back(toJson(item));
      return out;
    }
    case Value::Type::Object: {
      Json out = Json::object();
      for (const auto& [key, member] : v.members()) out[key] = toJson(member);
      return out;
    }
  }
  return nullptr;
}

// The value a one-member marker object stands for, if it is one.
bool fromMarker(const Json& j, Value& out) {
  // The size test comes first because begin() must not be dereferenced on an empty object. A false
  // result leaves out alone, and the caller then reads j as an ordinary object, as with
  // {"$number": "5"}.
  if (j.size() != 1) return false;
  const auto first = j.begin();
  const std::string& key = first.key();
  const Json& inner = first.value();
  if (key == "$null" && inner == true) {
    out = Value(nullptr);
    return true;
  }
  if (key == "$number" && inner.is_string()) {
    const std::string& s = inner.get_ref<const std::string&>();
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (s == "NaN") out = Value(std::numeric_limits<double>::quiet_NaN());
    else if (s == "Infinity") out = Value(inf);
    else if (s == "-Infinity") out = Value(-inf);
    else return false;
    return true;
  }
  return false;
}

// Nesting is bounded as in the save files, so whatever is read here can be written there.
Value fromJson(const Json& j, int depth) {
  if (depth > amf3::kMaxDepth) {
    throw std::length_error("values nested deeper than " + std::to_string(amf3::kMaxDepth));
  }
  switch (j.type()) {
    case Json::value_t::null: return Value();
    case Json::value_t::boolean: return Value(j.get<bool>());
    // Value's integer constructor picks the kind: 5 stays whole, while 3000000000 exceeds 32 bits
    // and becomes a real.
    case Json::value_t::number_integer: return Value(j.get<std::int64_t>());
    case Json::value_t::number_unsigned: return Value(j.get<std::uint64_t>());
    case Json::value_t::number_float: return Value(j.get<double>());
    case Json::value_t::string: return Value(j.get<std::string>());
    case Json::value_t::array: {
      Value::List list;
      list.reserve(j.size());
      for (const Json& item : j) list.push_back(fromJson(item, depth + 1));
      return Value(std::move(list));
    }
    case Json::value_t::object: {
      Value marker;
      if (fromMarker(j, marker)) return marker;
      Value out = Value::object();
      for (auto it = j.begin(); it != j.end(); ++it) out.asObject()->set(it.key(), fromJson(it.value(), depth + 1));
      return out;
    }
    default: throw std::invalid_argument("binary values have no save form");
  }
}

}  // namespace

std::string toJsonText(const Value& value, int indent) {
  // Passing false keeps non-ASCII characters unescaped, and the replace handler avoids the
  // exception dump would otherwise throw on invalid UTF-8.
  return toJson(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool parseJsonValue(std::string_view text, Value& out, std::string& error) {
  try {
    // The tree is complete before the assignment, so an exception from parse or fromJson cannot
    // leave out half filled. Success leaves error as it was.
    out = fromJson(Json::parse(text), 0);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace pf
