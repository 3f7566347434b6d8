#include "platform/Device.h"

namespace pf {

namespace {
DeviceFacts& current() {
  static DeviceFacts facts = DeviceFacts::desktopDefaults();
  return facts;
}
}  // namespace

const DeviceFacts& device() { return current(); }
void setDevice(DeviceFacts facts) { current() = std::move(facts); }

}  // namespace pf
