#pragma once

#include <string>

namespace pf {

// What the device tells about itself. Injected, so tests can play a phone; the desktop build
// reports a desktop computer.
struct DeviceFacts {
  std::string manufacturer;  // contains "iOS" or "Android" on phones
  std::string os;            // contains "Windows" on a Windows desktop
  int screenWidth = 640;     // pixels
  int screenHeight = 960;
  bool desktop = true;       // a desktop computer, whatever its operating system

  static DeviceFacts desktopDefaults() { return {"Linux", "Linux (desktop)", 640, 960, true}; }
};

const DeviceFacts& device();
// Resident memory of this process in bytes (0 when the system does not tell).
long long processMemoryBytes();
void setDevice(DeviceFacts facts);

}  // namespace pf
