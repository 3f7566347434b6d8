#pragma once

#include <exception>
#include <memory>
#include <string>
#include <variant>

#include "platform/Extension.h"

// Guarded calls into a native extension: nothing a native side does reaches the caller as an
// error. Text calls give the error's message instead of a result, truth-value calls false.
namespace extension {

inline const std::string kNoContext = "the extension has no native side here";

inline std::string asText(const pf::ExtensionContext::Result& r) {
  if (const auto* s = std::get_if<std::string>(&r)) return *s;
  return std::get<bool>(r) ? "true" : "false";
}

// True with the result in `out`; false with the error's message in `out`.
template <class... A>
bool tryText(const std::shared_ptr<pf::ExtensionContext>& c, std::string& out, const std::string& name, A&&... args) {
  if (!c) {
    out = kNoContext;
    return false;
  }
  try {
    out = asText(c->call(name, std::forward<A>(args)...));
    return true;
  } catch (const std::exception& e) {
    out = e.what();
  } catch (...) {
    out = "unknown error";
  }
  return false;
}

template <class... A>
std::string text(const std::shared_ptr<pf::ExtensionContext>& c, const std::string& name, A&&... args) {
  std::string out;
  tryText(c, out, name, std::forward<A>(args)...);
  return out;
}

template <class... A>
bool truth(const std::shared_ptr<pf::ExtensionContext>& c, const std::string& name, A&&... args) {
  if (!c) return false;
  try {
    const auto r = c->call(name, std::forward<A>(args)...);
    const auto* b = std::get_if<bool>(&r);
    return b && *b;
  } catch (...) {
    return false;
  }
}

}  // namespace extension
