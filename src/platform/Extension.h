#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace pf {

// A native extension's context: functions called by name with positional arguments, each
// answering a text or a truth value. This desktop has no native sides, so `create` gives
// nothing unless a test scripts a context.
class ExtensionContext {
 public:
  using Arg = std::variant<std::string, int, bool, std::vector<uint8_t>>;
  using Result = std::variant<std::string, bool>;
  using Factory = std::function<std::shared_ptr<ExtensionContext>(const std::string& id)>;

  virtual ~ExtensionContext() = default;

  // The context of an extension id, or null when the extension has no native side here.
  static std::shared_ptr<ExtensionContext> create(const std::string& id);
  // For tests: what `create` answers (null: back to "no extensions").
  static void setFactory(Factory factory);

  // Calls a function of the native side; a failing native side throws.
  template <class... A>
  Result call(const std::string& name, A&&... args) {
    return invoke(name, std::vector<Arg>{toArg(std::forward<A>(args))...});
  }

 protected:
  static Arg toArg(const char* text) { return Arg(std::string(text)); }
  template <class T>
  static Arg toArg(T&& value) {
    return Arg(std::forward<T>(value));
  }
  // The native side of `call`.
  virtual Result invoke(const std::string& name, const std::vector<Arg>& args) = 0;
};

}  // namespace pf
