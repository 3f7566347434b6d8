/*
 * Hands out contexts through one process-wide replaceable factory, empty at first.
 */
#include "platform/Extension.h"

namespace pf {

namespace {
ExtensionContext::Factory& factory() {
  static ExtensionContext::Factory f;
  return f;
}
}  // namespace

std::shared_ptr<ExtensionContext> ExtensionContext::create(const std::string& id) {
  // Calling an empty std::function would throw, so it is tested first.
  return factory() ? factory()(id) : nullptr;
}

void ExtensionContext::setFactory(Factory f) { factory() = std::move(f); }

}  // namespace pf
