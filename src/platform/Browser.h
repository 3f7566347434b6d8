#pragma once

#include <functional>
#include <string>

namespace pf {

// Opens an address in the system browser. Only http and https addresses are opened; the
// browser is started directly, never through a shell. Returns false (and writes why to
// stderr) when the address is refused or the browser cannot be started.
bool openUrl(const std::string& url);
// Replaces the opener (tests record addresses instead of starting a browser).
void setUrlOpener(std::function<bool(const std::string&)> opener);
// Whether an address is an http or https address without control characters or spaces.
bool isWebAddress(const std::string& url);

}  // namespace pf
