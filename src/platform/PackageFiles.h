#pragma once

#include <functional>
#include <string>

namespace pf {

// Files of the app package (the data files, the art and sound assets), found under the
// package root: the source tree by default, or a folder set by the program or a test.
const std::string& packageRoot();
void setPackageRoot(std::string root);
std::string packagePath(const std::string& relative);

// Reads a package text file and delivers it between frames (through the runtime's queue),
// like a request to the package would. On failure `ok` is false, the text empty, and the
// reason has gone to stderr.
void loadPackageText(const std::string& relative, std::function<void(bool ok, std::string text)> done);
// The same, at once.
bool readPackageText(const std::string& relative, std::string& out);

}  // namespace pf
