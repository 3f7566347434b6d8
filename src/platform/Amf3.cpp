/*
 * Converts a `Value` tree to AMF3 bytes and back. Both directions walk the tree recursively: a
 * marker byte names the type, and the payload follows. Strings and object traits are numbered in
 * order of appearance, and later uses may give just the number, so reader and writer must count in
 * the same way. The encoder writes each list and object in full, while the decoder also resolves
 * references to earlier ones by copying. Inside the decoder a failure is thrown as `Failure`,
 * which `decode` turns into an error with an offset.
 */
#include "platform/Amf3.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace pf {

// Sets a value in place, without a temporary.
struct ValueAccess {
  template <class T, class... Args>
  static void set(Value& v, Args&&... args) {
    v.v_.emplace<T>(std::forward<Args>(args)...);
  }
};

namespace amf3 {

namespace {

enum Marker : std::uint8_t {
  kUndefined = 0x00,
  kNull = 0x01,
  kFalse = 0x02,
  kTrue = 0x03,
  kInteger = 0x04,
  kDouble = 0x05,
  kString = 0x06,
  kArray = 0x09,
  kObject = 0x0A,
};

// The range of a signed 29-bit number, -268435456 to 268435455; integers outside it are written as
// doubles.
constexpr std::int32_t kIntMin = -(1 << 28);
constexpr std::int32_t kIntMax = (1 << 28) - 1;
constexpr std::uint32_t kU29Max = (1u << 29) - 1;
// A length shares its 29-bit number with a flag in the lowest bit, which leaves 28 bits for the
// length.
constexpr std::uint32_t kLengthMax = (1u << 28) - 1;

// Encoder ----------------------------------------------------------------------------------------

class Encoder {
 public:
  explicit Encoder(std::vector<std::uint8_t>& out) : out_(out) {}

  // `depth` is the number of containers around the value, so a top-level list or object is level
  // 1. The decoder counts the same way, which is why what passes the check here also passes there.
  void value(const Value& v, int depth) {
    switch (v.type()) {
      case Value::Type::Undefined: out_.push_back(kUndefined); break;
      case Value::Type::Null: out_.push_back(kNull); break;
      case Value::Type::Bool: out_.push_back(v.toBool() ? kTrue : kFalse); break;
      case Value::Type::Int: {
        std::int32_t n = v.toInt();
        if (n >= kIntMin && n <= kIntMax) {
          out_.push_back(kInteger);
          // The mask keeps the low 29 bits of a negative number: -1 becomes 0x1FFFFFFF and is
          // written as four bytes of 0xFF.
          u29(static_cast<std::uint32_t>(n) & kU29Max);
        } else {
          // A double holds any 32-bit integer exactly, but the value comes back as a Double, not
          // an Int.
          real(n);
        }
        break;
      }
      case Value::Type::Double: real(v.toDouble()); break;
      case Value::Type::Text:
        out_.push_back(kString);
        string(v.text());
        break;
      case Value::Type::List: list(v.items(), depth + 1); break;
      case Value::Type::Object: object(v.members(), depth + 1); break;
    }
  }

 private:
  // Writes 7 bits a byte, highest first, with the top bit set when more follow. For example, 300
  // is 2 * 128 + 44 and becomes 0x82 0x2C.
  void u29(std::uint32_t n) {
    if (n < 0x80) {
      out_.push_back(static_cast<std::uint8_t>(n));
    } else if (n < 0x4000) {
      out_.push_back(static_cast<std::uint8_t>((n >> 7) | 0x80));
      out_.push_back(static_cast<std::uint8_t>(n & 0x7F));
    } else if (n < 0x200000) {
      out_.push_back(static_cast<std::uint8_t>((n >> 14) | 0x80));
      out_.push_back(static_cast<std::uint8_t>(((n >> 7) & 0x7F) | 0x80));
      out_.push_back(static_cast<std::uint8_t>(n & 0x7F));
    } else {
      out_.push_back(static_cast<std::uint8_t>(((n >> 22) & 0x7F) | 0x80));
      out_.push_back(static_cast<std::uint8_t>(((n >> 15) & 0x7F) | 0x80));
      out_.push_back(static_cast<std::uint8_t>(((n >> 8) & 0x7F) | 0x80));
      // The fourth byte needs no continuation flag and carries 8 bits: 7 + 7 + 7 + 8 = 29.
      out_.push_back(static_cast<std::uint8_t>(n & 0xFF));
    }
  }

  void real(double d) {
    out_.push_back(kDouble);
    auto bits = std::bit_cast<std::uint64_t>(d);
    // The most significant byte goes first, whatever the byte order of the machine.
    for (int shift = 56; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(bits >> shift));
  }

  static std::uint32_t length(std::size_t n) {
    if (n > kLengthMax) throw std::length_error("AMF3: a text or list of 2^28 entries or more cannot be written");
    return static_cast<std::uint32_t>(n);
  }

  void string(std::string_view s) {
    // Length 0 with the inline flag. The empty string gets no number, and the decoder skips it in
    // its table too.
    if (s.empty()) {
      out_.push_back(0x01);
      return;
    }
    // A new string gets the table size before the insertion as its number. The keys are views into
    // the value being written, so it must not change until encoding is done.
    auto [it, added] = strings_.try_emplace(s, static_cast<std::uint32_t>(strings_.size()));
    if (!added) {
      // The low bit 0 marks a reference: string number 3 is written as 6.
      u29(it->second << 1);
      return;
    }
    u29((length(s.size()) << 1) | 1);
    out_.insert(out_.end(), s.begin(), s.end());
  }

  static void checkDepth(int depth) {
    if (depth > kMaxDepth) throw std::length_error("AMF3: value nested too deep to be read back");
  }

  void list(const Value::List& l, int depth) {
    checkDepth(depth);
    out_.push_back(kArray);
    u29((length(l.size()) << 1) | 1);
    out_.push_back(0x01);  // no associative part
    for (const Value& e : l) value(e, depth);
  }

  void object(const Value::Object& o, int depth) {
    checkDepth(depth);
    out_.push_back(kObject);
    // All objects share one set of traits, so the first object writes it and the others point to
    // number 0.
    if (traitsWritten_) {
      u29(0x01);  // traits reference 0: the anonymous dynamic traits
    } else {
      u29(0x0B);  // inline object, inline traits, dynamic, no sealed members
      out_.push_back(0x01);  // class name ""
      traitsWritten_ = true;
    }
    for (const auto& [key, v] : o) {
      // An empty name marks the end of the members, so writing one would cut the object short for
      // the reader.
      if (key.empty()) continue;
      string(key);
      value(v, depth);
    }
    out_.push_back(0x01);
  }

  std::vector<std::uint8_t>& out_;
  std::unordered_map<std::string_view, std::uint32_t> strings_;
  bool traitsWritten_ = false;
};

// Decoder ----------------------------------------------------------------------------------------

struct Failure {
  ErrorKind kind;
  std::string message;
};

class Decoder {
 public:
  // The budget limits how many values the input may expand to: 10 bytes allow 4096 + 160 = 4256.
  // The views kept while decoding point into `bytes`, which must outlive the decoder.
  explicit Decoder(std::span<const std::uint8_t> bytes)
      : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()),
        budget_(4096 + 16 * static_cast<std::uint64_t>(bytes.size())) {}

  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

  // Reads one value into `out`; returns how many values it holds (itself included).
  std::uint64_t value(Value& out, int depth) {
    charge(1);
    const std::uint8_t marker = byte();
    switch (marker) {
      case kUndefined: ValueAccess::set<std::monostate>(out); return 1;
      case kNull: out = Value(nullptr); return 1;
      case kFalse: ValueAccess::set<bool>(out, false); return 1;
      case kTrue: ValueAccess::set<bool>(out, true); return 1;
      case kInteger: {
        std::uint32_t u = u29();
        auto n = static_cast<std::int32_t>(u);
        // Bit 28 is the sign, so 0x1FFFFFFF gets its upper three bits filled and becomes -1.
        if (u & (1u << 28)) n = static_cast<std::int32_t>(u | ~kU29Max);  // sign extension
        ValueAccess::set<std::int32_t>(out, n);
        return 1;
      }
      case kDouble: {
        need(8);
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | *p_++;
        ValueAccess::set<double>(out, std::bit_cast<double>(bits));
        return 1;
      }
      case kString: {
        std::string_view text = string();
        ValueAccess::set<std::string>(out, text);
        return 1;
      }
      case kArray: return array(out, depth + 1);
      case kObject: return object(out, depth + 1);
      default: {
        // Steps back so that the reported offset is that of the marker itself.
        --p_;
        static const char* const kNames[] = {"undefined", "null", "false", "true", "integer", "double", "string",
                                              "XML document", "date", "array", "object", "XML", "byte array",
                                              "int vector", "uint vector", "double vector", "object vector",
                                              "dictionary"};
        std::string what = marker < std::size(kNames) ? kNames[marker] : "unknown";
        fail(ErrorKind::Malformed, "unsupported value type " + what + " (marker " + std::to_string(marker) + ")");
      }
    }
  }

 private:
  struct Traits {
    std::vector<std::string_view> sealed;
    bool dynamic = false;
  };
  // One entry for each array or object read inline, in the order their markers appear, which is
  // the numbering references use. `nodes` and `height` let a later reference be charged and
  // depth-checked without walking the tree again.
  struct Complex {
    const Value::List* list = nullptr;
    const Value::Object* object = nullptr;
    bool done = false;
    std::uint64_t nodes = 0;
    int height = 0;  // levels of containers, itself included
  };

  [[noreturn]] static void fail(ErrorKind kind, std::string message) { throw Failure{kind, std::move(message)}; }

  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  void need(std::size_t n) const {
    if (left() < n) fail(ErrorKind::EndOfInput, "input ends inside a value");
  }
  std::uint8_t byte() {
    need(1);
    return *p_++;
  }
  void charge(std::uint64_t n) {
    // Charged for each value read, for the whole size of a copied container and for the slots of
    // an array. Without it, short input in which containers repeatedly refer to earlier ones could
    // multiply at every level.
    used_ += n;
    if (used_ > budget_) fail(ErrorKind::Malformed, "value expands far beyond the size of the input");
  }

  std::uint32_t u29() {
    std::uint32_t n = 0;
    for (int i = 0; i < 3; ++i) {
      std::uint8_t b = byte();
      n = (n << 7) | (b & 0x7Fu);
      if (!(b & 0x80)) return n;
    }
    // Three bytes with the top bit set have given 21 bits; the last byte adds all 8 of its own.
    return (n << 8) | byte();
  }

  std::string_view string() {
    std::uint32_t u = u29();
    if (!(u & 1)) {
      std::uint32_t ref = u >> 1;
      if (ref >= strings_.size()) fail(ErrorKind::Malformed, "string reference " + std::to_string(ref) + " out of range");
      return strings_[ref];
    }
    std::uint32_t len = u >> 1;
    // Checked before the view is made, so a length beyond the input fails instead of reading past
    // its end.
    need(len);
    std::string_view s(reinterpret_cast<const char*>(p_), len);
    p_ += len;
    if (len > 0) strings_.push_back(s);
    return s;
  }

  static void checkDepth(int depth) {
    if (depth > kMaxDepth) fail(ErrorKind::Malformed, "values nested deeper than " + std::to_string(kMaxDepth));
  }

  // A copy of an object read before, placed at `depth`: it counts toward the nesting limit
  // with all of its levels.
  std::uint64_t reference(Value& out, std::uint32_t ref, int depth) {
    if (ref >= complex_.size()) fail(ErrorKind::Malformed, "object reference " + std::to_string(ref) + " out of range");
    const Complex& c = complex_[ref];
    // A container that refers to itself or to one around it would need a copy of contents not yet
    // complete.
    if (!c.done) fail(ErrorKind::Malformed, "reference to an object that is still being read");
    // The copy's own level counts once: a container of height 2 placed at level 3 reaches level 4.
    const int reached = depth + c.height - 1;
    checkDepth(reached);
    deepest_ = std::max(deepest_, reached);
    charge(c.nodes);
    if (c.list) {
      out = Value(Value::List(*c.list));
    } else {
      out = Value(Value::Object(*c.object));
    }
    return c.nodes;
  }

  // Around the contents of a container: `deepest_` is the deepest level reached inside it.
  int enter(int depth) {
    const int outer = deepest_;
    deepest_ = depth;
    return outer;
  }
  // Fills in the entry once the contents are read; from here on it may be referred to. The deepest
  // level is handed on to the enclosing container, so its height includes this one.
  void leave(std::size_t self, int depth, int outerDeepest, std::uint64_t nodes) {
    Complex& c = complex_[self];
    c.done = true;
    c.nodes = nodes;
    c.height = deepest_ - depth + 1;
    deepest_ = std::max(outerDeepest, deepest_);
  }

  // A value displaced by a later one under the same name or index is kept until the end, so
  // references to what it holds stay valid.
  void bury(Value&& v) {
    if (v.isList() || v.isObject()) graveyard_.push_back(std::move(v));
  }

  std::uint64_t array(Value& out, int depth) {
    std::uint32_t u = u29();
    if (!(u & 1)) return reference(out, u >> 1, depth);
    checkDepth(depth);
    const std::uint32_t dense = u >> 1;
    need(dense);  // every entry takes at least one byte

    out = Value(Value::List());
    Value::List* list = out.asList();
    const std::size_t self = complex_.size();
    // Registered before its contents, so that nested containers get later numbers.
    complex_.push_back({list, nullptr, false, 0, 0});
    const int outerDeepest = enter(depth);

    std::uint64_t nodes = 1;
    std::vector<std::pair<std::uint32_t, Value>> named;
    std::uint64_t size = dense;
    for (;;) {
      std::string_view key = string();
      if (key.empty()) break;
      auto index = Value::indexFromKey(key);
      if (!index) fail(ErrorKind::Malformed, "array member name \"" + std::string(key) + "\" is not an index");
      named.emplace_back(*index, Value());
      nodes += value(named.back().second, depth);
      // A named index may lie past the dense part: with 2 dense entries and the name "5", the list
      // gets 6 slots, and those not filled keep the default value.
      size = std::max<std::uint64_t>(size, std::uint64_t{*index} + 1);
    }
    // Comes before the resize, so a short input that names a huge index fails before the memory is
    // requested.
    charge(size);
    list->resize(static_cast<std::size_t>(size));
    for (auto& [index, v] : named) {
      bury(std::move((*list)[index]));
      (*list)[index] = std::move(v);
    }
    for (std::uint32_t i = 0; i < dense; ++i) {
      // A dense entry replaces a named one with the same index, since it is read later.
      bury(std::move((*list)[i]));
      nodes += value((*list)[i], depth);
    }
    leave(self, depth, outerDeepest, nodes);
    return nodes;
  }

  std::uint64_t object(Value& out, int depth) {
    std::uint32_t u = u29();
    if (!(u & 1)) return reference(out, u >> 1, depth);
    checkDepth(depth);

    std::size_t traitsIndex;
    // The low bits are flags: 1 for an inline object, 2 for inline traits, 4 for externalizable
    // and 8 for dynamic. The count of sealed names starts at bit 4. A traits reference uses two
    // flags, and its number starts at bit 2.
    if (!(u & 2)) {
      traitsIndex = u >> 2;
      if (traitsIndex >= traits_.size()) {
        fail(ErrorKind::Malformed, "traits reference " + std::to_string(traitsIndex) + " out of range");
      }
    } else {
      if (u & 4) fail(ErrorKind::Malformed, "externalizable object");
      Traits t;
      t.dynamic = (u & 8) != 0;
      const std::uint32_t sealedCount = u >> 4;
      // It must still be read through `string()`, as a name that is not empty takes a number in
      // the string table.
      string();  // class name; members are read the same whatever the class
      // Each sealed name takes at least one byte, so an impossible count fails before the reserve.
      need(sealedCount);
      t.sealed.reserve(sealedCount);
      for (std::uint32_t i = 0; i < sealedCount; ++i) t.sealed.push_back(string());
      traitsIndex = traits_.size();
      traits_.push_back(std::move(t));
    }

    out = Value(Value::Object());
    Value::Object* obj = out.asObject();
    const std::size_t self = complex_.size();
    complex_.push_back({nullptr, obj, false, 0, 0});
    const int outerDeepest = enter(depth);

    std::uint64_t nodes = 1;
    const std::size_t sealedCount = traits_[traitsIndex].sealed.size();
    for (std::size_t i = 0; i < sealedCount; ++i) {
      Value v;
      nodes += value(v, depth);
      // The traits are looked up by index each time, because reading a nested object may grow
      // `traits_` and invalidate a reference into it.
      bury(obj->set(traits_[traitsIndex].sealed[i], std::move(v)));
    }
    if (traits_[traitsIndex].dynamic) {
      for (;;) {
        std::string_view key = string();
        // The empty name ends the dynamic members; a repeated name replaces the earlier value,
        // which is kept in the graveyard.
        if (key.empty()) break;
        Value v;
        nodes += value(v, depth);
        bury(obj->set(key, std::move(v)));
      }
    }
    leave(self, depth, outerDeepest, nodes);
    return nodes;
  }

  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  std::uint64_t budget_;
  std::uint64_t used_ = 0;
  int deepest_ = 0;
  std::vector<std::string_view> strings_;
  std::vector<Traits> traits_;
  std::vector<Complex> complex_;
  std::vector<Value> graveyard_;
};

}  // namespace

// Reads one value from the start of `bytes`. Input left over is not an error, so a caller that
// expects a single value has to compare `consumed` with the input size.
Decoded decode(std::span<const std::uint8_t> bytes) {
  Decoder d(bytes);
  Decoded result;
  try {
    d.value(result.value, 0);
    result.consumed = d.offset();
  } catch (Failure& f) {
    // Drops the part read before the failure, so an error comes with a default value.
    result.value = Value();
    result.error = Error{f.kind, d.offset(), std::move(f.message)};
  }
  return result;
}

// Appends to `out` and keeps what is already there. The string and traits numbers start afresh
// with each call. If the value is too deep or too long, the exception leaves the bytes written so
// far in `out`.
void encode(const Value& value, std::vector<std::uint8_t>& out) { Encoder(out).value(value, 0); }

std::vector<std::uint8_t> encode(const Value& value) {
  std::vector<std::uint8_t> out;
  out.reserve(4096);
  encode(value, out);
  return out;
}

}  // namespace amf3
}  // namespace pf
