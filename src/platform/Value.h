#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace pf {

class ValueRef;
struct ValueAccess;

// A save value: undefined, null, boolean, whole number, real, text, list or object.
//
// Lists are indexed from 0 like any array; the game's lists are 1-based and leave entry 0
// undefined. An undefined entry is a hole: writing past the end grows the list and fills the
// gap with holes. Objects keep their members in insertion order.
//
// Reading never changes anything: a missing member or entry reads as undefined, and the
// conversions turn undefined into 0, false or "". Writing through `operator[]` creates what is
// missing on the way, so
//
//   data["sugataArray"][type][stage] = 1;      // lists created and grown as needed
//   int stage = data["ikemenShinkodo"].toInt(); // 0 when the key is missing
//
// both work on an empty object. A step that meets a value of the wrong kind on a write (a
// number where a list is needed) replaces it with an empty container of the right kind.
class Value {
 public:
  enum class Type : std::uint8_t { Undefined, Null, Bool, Int, Double, Text, List, Object };
  using List = std::vector<Value>;
  class Object;

  Value() noexcept = default;
  Value(std::nullptr_t) noexcept : v_(Null{}) {}
  Value(bool b) noexcept : v_(b) {}
  // Whole numbers that fit 32 bits stay whole; wider ones become reals.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T n) noexcept {
    if (std::cmp_greater_equal(n, INT32_MIN) && std::cmp_less_equal(n, INT32_MAX)) {
      v_ = static_cast<std::int32_t>(n);
    } else {
      v_ = static_cast<double>(n);
    }
  }
  Value(double d) noexcept : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(List list);
  Value(Object object);

  Value(const Value&) = default;
  Value& operator=(const Value&) = default;
  Value(Value&& o) noexcept : v_(std::move(o.v_)) { o.v_ = std::monostate{}; }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      v_ = std::move(o.v_);
      o.v_ = std::monostate{};
    }
    return *this;
  }
  ~Value() = default;

  // A list of the given entries: Value::list({Value(), 1, 0}) is a 1-based list [1] 1, [2] 0.
  static Value list(std::initializer_list<Value> items = {});
  // A list of `count` entries, all `fill`.
  static Value filledList(std::size_t count, const Value& fill);
  static Value object();

  Type type() const noexcept { return static_cast<Type>(v_.index()); }
  bool isUndefined() const noexcept { return type() == Type::Undefined; }
  bool isNull() const noexcept { return type() == Type::Null; }
  bool isNumber() const noexcept { return type() == Type::Int || type() == Type::Double; }
  bool isText() const noexcept { return type() == Type::Text; }
  bool isList() const noexcept { return type() == Type::List; }
  bool isObject() const noexcept { return type() == Type::Object; }

  // Conversions; none of them fails.
  // Whole number: undefined, null, NaN, infinities and reals outside the 32-bit range read 0;
  // other reals are cut toward zero; texts are read as decimal numbers (0 when they are not).
  int toInt() const noexcept;
  // Real: undefined and null read 0; texts that are not numbers read NaN.
  double toDouble() const noexcept;
  // Boolean: undefined, null, false, 0, NaN and "" read false; everything else true.
  bool toBool() const noexcept;
  // Text: undefined and null read ""; numbers as the shortest exact decimal.
  std::string toString() const;

  // Contents for reading: the text, entries or members, or an empty one for another kind.
  const std::string& text() const noexcept;
  const List& items() const noexcept;
  const Object& members() const noexcept;
  // Direct access; null when the value is of another kind.
  const std::string* asText() const noexcept { return std::get_if<std::string>(&v_); }
  const List* asList() const noexcept;
  List* asList() noexcept;
  const Object* asObject() const noexcept;
  Object* asObject() noexcept;

  // Length of a list (highest index + 1) or member count of an object; 0 otherwise.
  std::size_t size() const noexcept;
  // Whether an object has this member (whatever it holds).
  bool has(std::string_view key) const noexcept;

  // Reading (const): the entry or member, or undefined.
  const Value& operator[](std::string_view key) const noexcept;
  const Value& operator[](const char* key) const noexcept { return (*this)[std::string_view(key)]; }
  template <std::integral I>
  const Value& operator[](I index) const noexcept {
    return at(static_cast<std::int64_t>(index));
  }
  // Reading and writing (non-const): a reference that creates what is missing only on write.
  ValueRef operator[](std::string_view key);
  ValueRef operator[](const char* key);
  template <std::integral I>
  ValueRef operator[](I index);

  // Appends to a list (an undefined value becomes a list first).
  void push(Value v);

  // Multi-line listing of every member and entry, for debug output.
  std::string debugString() const;

  static const Value& undefinedValue() noexcept;
  // The list index a member name stands for: "0" or digits without a leading zero, below
  // 2^32 - 1; anything else is no index.
  static std::optional<std::uint32_t> indexFromKey(std::string_view key) noexcept;

 private:
  friend class ValueRef;
  friend struct ValueAccess;  // the AMF3 decoder builds values in place
  struct Null {
    bool operator==(const Null&) const = default;
  };
  // Lists and objects live on the heap, so moving a value never moves its contents.
  template <class T>
  class Box {
   public:
    explicit Box(T v) : p_(std::make_unique<T>(std::move(v))) {}
    Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
    Box& operator=(const Box& o) {
      if (this != &o) p_ = std::make_unique<T>(*o.p_);
      return *this;
    }
    Box(Box&&) noexcept = default;
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;
    T& operator*() const noexcept { return *p_; }
    T* get() const noexcept { return p_.get(); }

   private:
    std::unique_ptr<T> p_;
  };

  const Value& at(std::int64_t index) const noexcept;
  // The contents of a value known to be of that kind.
  const std::string& textOf() const { return std::get<std::string>(v_); }
  const List& listOf() const { return *std::get<Box<List>>(v_); }
  List& listOf() { return *std::get<Box<List>>(v_); }
  const Object& objectOf() const { return *std::get<Box<Object>>(v_); }
  Object& objectOf() { return *std::get<Box<Object>>(v_); }
  friend bool operator==(const Value& a, const Value& b) noexcept;
  ValueRef refAt(std::int64_t index);

  std::variant<std::monostate, Null, bool, std::int32_t, double, std::string, Box<List>, Box<Object>> v_;
};

// Numbers compare by value (an int 3 equals a real 3.0; NaN equals nothing); everything else
// by kind and content, lists entry by entry, objects member by member in order.
bool operator==(const Value& a, const Value& b) noexcept;
std::ostream& operator<<(std::ostream& os, const Value& v);

// An object's members in insertion order. Large objects keep a hash index beside the list so
// that lookups stay fast whatever a file holds.
class Value::Object {
 public:
  using Member = std::pair<std::string, Value>;

  Object() = default;
  Object(std::initializer_list<Member> members);

  std::size_t size() const noexcept { return members_.size(); }
  bool empty() const noexcept { return members_.empty(); }
  const Value* find(std::string_view key) const noexcept;
  Value* find(std::string_view key) noexcept;
  // The member, appended as undefined when missing.
  Value& operator[](std::string_view key);
  // Sets a member; returns the value it replaced (undefined when it is new).
  Value set(std::string_view key, Value v);
  void clear() noexcept;

  auto begin() const noexcept { return members_.begin(); }
  auto end() const noexcept { return members_.end(); }
  auto begin() noexcept { return members_.begin(); }
  auto end() noexcept { return members_.end(); }
  const std::vector<Member>& members() const noexcept { return members_; }

  friend bool operator==(const Object& a, const Object& b) noexcept;

 private:
  static constexpr std::size_t kIndexFrom = 24;
  std::size_t indexOf(std::string_view key) const noexcept;

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Member> members_;
  // Filled once size() reaches kIndexFrom.
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

// A place in a value tree reached by keys and indices from an existing value: what
// `Value::operator[]` returns. Reads see the value there, or undefined while the place does
// not exist. Assigning creates every missing step. Like an iterator it is for immediate use:
// it does not survive a change to the containers on its path.
class ValueRef {
 public:
  const Value& get() const noexcept;
  operator const Value&() const noexcept { return get(); }

  Value::Type type() const noexcept { return get().type(); }
  bool isUndefined() const noexcept { return get().isUndefined(); }
  int toInt() const noexcept { return get().toInt(); }
  double toDouble() const noexcept { return get().toDouble(); }
  bool toBool() const noexcept { return get().toBool(); }
  std::string toString() const { return get().toString(); }
  std::size_t size() const noexcept { return get().size(); }
  bool has(std::string_view key) const noexcept { return get().has(key); }

  ValueRef operator[](std::string_view key) const;
  ValueRef operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  template <std::integral I>
  ValueRef operator[](I index) const {
    return step(Step(static_cast<std::int64_t>(index)));
  }

  // Writes the value, creating the path.
  ValueRef& operator=(Value v);
  ValueRef& operator=(const ValueRef& other);
  ValueRef(const ValueRef&) = default;
  ValueRef(ValueRef&&) noexcept = default;
  ~ValueRef() = default;

  // Creates the path (undefined at its end when missing) and returns the value there.
  Value& make();
  void push(Value v) { make().push(std::move(v)); }

 private:
  friend class Value;
  using Step = std::variant<std::int64_t, std::string>;
  ValueRef(Value* anchor, std::vector<Step> rest) : anchor_(anchor), rest_(std::move(rest)) {}
  ValueRef step(Step s) const;

  Value* anchor_;           // the deepest value of the path that existed when the ref was made
  std::vector<Step> rest_;  // the steps below it that did not exist then
};

template <std::integral I>
ValueRef Value::operator[](I index) {
  return refAt(static_cast<std::int64_t>(index));
}

}  // namespace pf
