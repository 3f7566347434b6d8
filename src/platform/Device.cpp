/*
 * Keeps one replaceable set of device facts, created on first use, and reads the process's memory
 * use from Linux's /proc.
 */
#include "platform/Device.h"

#include <unistd.h>

#include <fstream>

namespace pf {

namespace {
DeviceFacts& current() {
  static DeviceFacts facts = DeviceFacts::desktopDefaults();
  return facts;
}
}  // namespace

const DeviceFacts& device() { return current(); }
void setDevice(DeviceFacts facts) { current() = std::move(facts); }

long long processMemoryBytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // statm counts in pages: 1000 resident pages of 4096 bytes give 4096000.
  return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace pf
