/*
 * Implements a variant-based value tree with lenient conversions, lookups that answer undefined
 * for what is absent, and writes that build their own path. Non-const indexing yields a ValueRef,
 * which holds an existing value plus the steps still missing below it; reads follow those steps
 * without changing the tree, and make() follows them to create what is missing. Object pairs an
 * ordered member vector with a hash index of positions. ValueRefs point straight into these
 * containers, so growing one on the path can leave them dangling.
 */
#include "platform/Value.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

namespace pf {

namespace {

std::string_view trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Decimal text to a real: "" reads 0, anything that is not one whole number reads NaN.
double parseNumber(std::string_view s) {
  s = trimmed(s);
  if (s.empty()) return 0;
  bool negative = false;
  // from_chars takes a leading minus but no plus, so the sign is removed by hand. A second sign is
  // refused here, since "+-5" would otherwise pass "-5" on and read as a number.
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::numeric_limits<double>::quiet_NaN();
  }
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    d = std::numeric_limits<double>::infinity();
  } else if (ec != std::errc() || end != s.data() + s.size()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return negative ? -d : d;
}

int wholeOf(double d) noexcept {
  if (!std::isfinite(d)) return 0;
  double t = std::trunc(d);
  // Tested after truncation, so 2147483647.9 still gives 2147483647 while 2147483648.0 gives 0.
  // The test must precede the cast, because converting an out-of-range double to int is undefined
  // behaviour.
  if (t < -2147483648.0 || t > 2147483647.0) return 0;
  return static_cast<int>(t);
}

std::string formatNumber(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  if (ec != std::errc()) return "NaN";
  return std::string(buf, end);
}

// Sink for writes that cannot land anywhere (a negative list index, a name on a list).
Value& discardedWrite(const char* why) {
  std::cerr << "pf::Value: write ignored: " << why << '\n';
  // One sink per thread, reset on each call so that the next caller does not see a value written
  // earlier.
  static thread_local Value sink;
  sink = Value();
  return sink;
}

}  // namespace

// Value ---------------------------------------------------------------------------------------

Value::Value(List list) : v_(Box<List>(std::move(list))) {}
Value::Value(Object object) : v_(Box<Object>(std::move(object))) {}

Value Value::list(std::initializer_list<Value> items) { return Value(List(items)); }
Value Value::filledList(std::size_t count, const Value& fill) { return Value(List(count, fill)); }
Value Value::object() { return Value(Object()); }

const Value& Value::undefinedValue() noexcept {
  static const Value undefined;
  return undefined;
}

std::optional<std::uint32_t> Value::indexFromKey(std::string_view key) noexcept {
  // An index below 2^32 has at most ten digits, and the cap also keeps the 64-bit sum from
  // overflowing. "4294967294" is the largest key accepted; "007" fails the next check, while "0"
  // passes.
  if (key.empty() || key.size() > 10) return std::nullopt;
  if (key.size() > 1 && key.front() == '0') return std::nullopt;
  std::uint64_t n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n >= 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

const std::string& Value::text() const noexcept {
  static const std::string empty;
  const std::string* t = asText();
  return t ? *t : empty;
}
const Value::List& Value::items() const noexcept {
  static const List empty;
  const List* l = asList();
  return l ? *l : empty;
}
const Value::Object& Value::members() const noexcept {
  static const Object empty;
  const Object* o = asObject();
  return o ? *o : empty;
}

const Value::List* Value::asList() const noexcept {
  auto* b = std::get_if<Box<List>>(&v_);
  return b ? b->get() : nullptr;
}
Value::List* Value::asList() noexcept {
  auto* b = std::get_if<Box<List>>(&v_);
  return b ? b->get() : nullptr;
}
const Value::Object* Value::asObject() const noexcept {
  auto* b = std::get_if<Box<Object>>(&v_);
  return b ? b->get() : nullptr;
}
Value::Object* Value::asObject() noexcept {
  auto* b = std::get_if<Box<Object>>(&v_);
  return b ? b->get() : nullptr;
}

int Value::toInt() const noexcept {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return std::get<std::int32_t>(v_);
    case Type::Double: return wholeOf(std::get<double>(v_));
    // Unreadable text becomes NaN, which wholeOf turns into 0: "abc" gives 0 and "12.9" gives 12.
    case Type::Text: return wholeOf(parseNumber(std::get<std::string>(v_)));
    default: return 0;
  }
}

double Value::toDouble() const noexcept {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return std::get<std::int32_t>(v_);
    case Type::Double: return std::get<double>(v_);
    case Type::Text: return parseNumber(std::get<std::string>(v_));
    case Type::List:
    case Type::Object: return std::numeric_limits<double>::quiet_NaN();
    default: return 0;
  }
}

bool Value::toBool() const noexcept {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Int: return std::get<std::int32_t>(v_) != 0;
    case Type::Double: {
      double d = std::get<double>(v_);
      return d != 0 && !std::isnan(d);
    }
    // Only emptiness counts, so the texts "0" and "false" are both true.
    case Type::Text: return !std::get<std::string>(v_).empty();
    case Type::List:
    case Type::Object: return true;
    default: return false;
  }
}

std::string Value::toString() const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
    case Type::Int: return std::to_string(std::get<std::int32_t>(v_));
    case Type::Double: return formatNumber(std::get<double>(v_));
    case Type::Text: return std::get<std::string>(v_);
    // Nested lists flatten into the same comma-joined text, and a hole adds nothing but its comma:
    // [undefined, 1, [2, 3]] gives ",1,2,3".
    case Type::List: {
      std::string out;
      const List& l = listOf();
      for (std::size_t i = 0; i < l.size(); ++i) {
        if (i) out += ',';
        out += l[i].toString();
      }
      return out;
    }
    case Type::Object: return "[object Object]";
    default: return {};
  }
}

std::size_t Value::size() const noexcept {
  if (auto* l = asList()) return l->size();
  if (auto* o = asObject()) return o->size();
  return 0;
}

bool Value::has(std::string_view key) const noexcept {
  auto* o = asObject();
  return o && o->find(key) != nullptr;
}

const Value& Value::operator[](std::string_view key) const noexcept {
  if (auto* o = asObject()) {
    const Value* v = o->find(key);
    return v ? *v : undefinedValue();
  }
  if (auto* l = asList()) {
    auto i = indexFromKey(key);
    return i && *i < l->size() ? (*l)[*i] : undefinedValue();
  }
  return undefinedValue();
}

const Value& Value::at(std::int64_t index) const noexcept {
  if (auto* l = asList()) {
    return index >= 0 && static_cast<std::uint64_t>(index) < l->size() ? (*l)[static_cast<std::size_t>(index)]
                                                                        : undefinedValue();
  }
  if (auto* o = asObject()) {
    // On an object an index is looked up by its decimal name, so 5 finds the member "5".
    const Value* v = o->find(std::to_string(index));
    return v ? *v : undefinedValue();
  }
  return undefinedValue();
}

ValueRef Value::operator[](std::string_view key) { return ValueRef(this, {})[key]; }
ValueRef Value::operator[](const char* key) { return (*this)[std::string_view(key)]; }
ValueRef Value::refAt(std::int64_t index) { return ValueRef(this, {}).step(ValueRef::Step(index)); }

void Value::push(Value v) {
  // Any other content, text or members included, is dropped here in favour of an empty list.
  if (!isList()) *this = Value(List());
  listOf().push_back(std::move(v));
}

namespace {

void describe(std::ostream& os, const Value& v, int depth) {
  const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
  if (auto* l = v.asList()) {
    os << "list(" << l->size() << ")\n";
    for (std::size_t i = 0; i < l->size(); ++i) {
      os << pad << "  [" << i << "] ";
      describe(os, (*l)[i], depth + 1);
    }
  } else if (auto* o = v.asObject()) {
    os << "object(" << o->size() << ")\n";
    for (const auto& [k, m] : *o) {
      os << pad << "  " << k << ": ";
      describe(os, m, depth + 1);
    }
  } else {
    switch (v.type()) {
      case Value::Type::Undefined: os << "undefined"; break;
      case Value::Type::Null: os << "null"; break;
      case Value::Type::Text: os << '"' << *v.asText() << '"'; break;
      // The suffix tells the real 138.0 from the whole number 138, which toString renders alike.
      case Value::Type::Double: os << v.toString() << " (real)"; break;
      default: os << v.toString(); break;
    }
    os << '\n';
  }
}

}  // namespace

std::string Value::debugString() const {
  std::ostringstream os;
  describe(os, *this, 0);
  return os.str();
}

std::ostream& operator<<(std::ostream& os, const Value& v) { return os << v.debugString(); }

bool operator==(const Value& a, const Value& b) noexcept {
  // Has to precede the type check, since an Int and a Double holding the same number differ in
  // type.
  if (a.isNumber() && b.isNumber()) return a.toDouble() == b.toDouble();
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Value::Type::Undefined:
    case Value::Type::Null: return true;
    case Value::Type::Bool: return a.toBool() == b.toBool();
    case Value::Type::Text: return a.textOf() == b.textOf();
    case Value::Type::List: return a.listOf() == b.listOf();
    case Value::Type::Object: return a.objectOf() == b.objectOf();
    default: return false;
  }
}

// Value::Object --------------------------------------------------------------------------------

Value::Object::Object(std::initializer_list<Member> members) {
  // Going through set means a repeated key keeps its first position and takes the last value: a=1,
  // b=2, a=3 gives a=3, b=2.
  for (const auto& [k, v] : members) set(k, v);
}

std::size_t Value::Object::indexOf(std::string_view key) const noexcept {
  // An empty index means the object is still small and is scanned in order. Either way
  // members_.size() stands for a missing key; find tests for it and operator[] uses it as the new
  // member's position.
  if (!index_.empty()) {
    auto it = index_.find(key);
    return it == index_.end() ? members_.size() : it->second;
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].first == key) return i;
  }
  return members_.size();
}

const Value* Value::Object::find(std::string_view key) const noexcept {
  std::size_t i = indexOf(key);
  return i < members_.size() ? &members_[i].second : nullptr;
}

Value* Value::Object::find(std::string_view key) noexcept {
  std::size_t i = indexOf(key);
  return i < members_.size() ? &members_[i].second : nullptr;
}

Value& Value::Object::operator[](std::string_view key) {
  std::size_t i = indexOf(key);
  if (i < members_.size()) return members_[i].second;
  members_.emplace_back(std::string(key), Value());
  // The index must cover all members or none, because indexOf relies on it alone once it is
  // filled. The 24th append enters positions 0 to 23 in one go, and later appends add just their
  // own. Positions stay valid because this class never removes single members or reorders them.
  if (!index_.empty()) {
    index_.emplace(members_.back().first, i);
  } else if (members_.size() >= kIndexFrom) {
    for (std::size_t j = 0; j < members_.size(); ++j) index_.emplace(members_[j].first, j);
  }
  return members_.back().second;
}

Value Value::Object::set(std::string_view key, Value v) {
  Value& slot = (*this)[key];
  // Moving out leaves the slot undefined and avoids a deep copy of the old contents.
  Value old = std::move(slot);
  slot = std::move(v);
  return old;
}

void Value::Object::clear() noexcept {
  members_.clear();
  index_.clear();
}

bool operator==(const Value::Object& a, const Value::Object& b) noexcept { return a.members_ == b.members_; }

// ValueRef ------------------------------------------------------------------------------------

ValueRef ValueRef::step(Step s) const {
  if (rest_.empty()) {
    Value* child = nullptr;
    if (auto* i = std::get_if<std::int64_t>(&s)) {
      if (auto* l = anchor_->asList()) {
        if (*i >= 0 && static_cast<std::uint64_t>(*i) < l->size()) child = &(*l)[static_cast<std::size_t>(*i)];
      } else if (auto* o = anchor_->asObject()) {
        child = o->find(std::to_string(*i));
      }
    } else {
      const std::string& key = std::get<std::string>(s);
      if (auto* o = anchor_->asObject()) {
        child = o->find(key);
      } else if (auto* l = anchor_->asList()) {
        auto idx = Value::indexFromKey(key);
        if (idx && *idx < l->size()) child = &(*l)[*idx];
      }
    }
    if (child) return ValueRef(child, {});
  }
  std::vector<Step> rest = rest_;
  rest.push_back(std::move(s));
  return ValueRef(anchor_, std::move(rest));
}

ValueRef ValueRef::operator[](std::string_view key) const {
  if (rest_.empty()) {  // the common case, an existing member: no key copied
    if (auto* o = anchor_->asObject()) {
      if (Value* child = o->find(key)) return ValueRef(child, {});
    }
  }
  // From here the key must be owned, because a pending step may outlive the caller's string_view.
  return step(Step(std::string(key)));
}

// Follows the pending steps afresh on each call, so a place created after the reference was made
// is found while the anchor is still valid.
const Value& ValueRef::get() const noexcept {
  const Value* v = anchor_;
  for (const Step& s : rest_) {
    const Value& cur = *v;
    if (auto* i = std::get_if<std::int64_t>(&s)) {
      v = &cur[*i];
    } else {
      v = &cur[std::string_view(std::get<std::string>(s))];
    }
    if (v->isUndefined()) return Value::undefinedValue();
  }
  return *v;
}

Value& ValueRef::make() {
  Value* v = anchor_;
  for (const Step& s : rest_) {
    if (auto* i = std::get_if<std::int64_t>(&s)) {
      // An index on an object becomes a member with that decimal name, so the object is kept
      // instead of being replaced by a list.
      if (auto* o = v->asObject()) {
        v = &(*o)[std::to_string(*i)];
        continue;
      }
      // Returning here leaves anchor_ and rest_ as they were, so the reference still describes the
      // missing place. Steps already created remain: on an empty object, data["a"][-1] = 1 leaves
      // "a" behind as undefined.
      if (*i < 0) return discardedWrite("negative list index");
      if (!v->isList()) *v = Value(Value::List());
      Value::List& l = v->listOf();
      auto idx = static_cast<std::size_t>(*i);
      // Index 5 on a list of 2 resizes it to 6, leaving entries 2 to 4 as holes.
      if (idx >= l.size()) l.resize(idx + 1);
      v = &l[idx];
    } else {
      const std::string& key = std::get<std::string>(s);
      // A list stays a list: key "3" acts as index 3, and a key that is no index is discarded with
      // a message.
      if (auto* l = v->asList()) {
        auto idx = Value::indexFromKey(key);
        if (!idx) return discardedWrite("a member name on a list");
        if (*idx >= l->size()) l->resize(std::size_t{*idx} + 1);
        v = &(*l)[*idx];
        continue;
      }
      if (!v->isObject()) *v = Value(Value::Object());
      v = &v->objectOf()[key];
    }
  }
  // Re-anchoring lets further reads and writes through this reference go straight to the created
  // place.
  anchor_ = v;
  rest_.clear();
  return *v;
}

ValueRef& ValueRef::operator=(Value v) {
  make() = std::move(v);
  return *this;
}

ValueRef& ValueRef::operator=(const ValueRef& other) {
  // Assignment copies the value rather than rebinding the reference. The copy comes before make(),
  // which may reallocate the list that other points into, as in data[9] = data[0].
  Value copy = other.get();
  make() = std::move(copy);
  return *this;
}

}  // namespace pf
