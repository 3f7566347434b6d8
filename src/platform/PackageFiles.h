#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pf {

// Files of the app package (the data files under textfile/, the art and sound assets under
// assets/), found under the package root.

// Where the package root was looked for. The folder named by ROOMMATE_DATA_DIR when that is
// set (and then nowhere else: it is an explicit choice); otherwise share/roommate beside the
// executable's folder, as both the build tree and an installed layout (bin/roommate,
// share/roommate/) have it. A package root holds the folders textfile/ and assets/.
struct PackageSearch {
  std::string root;                // empty when found nowhere
  std::vector<std::string> tried;  // each place looked at, with why it does not serve
};
PackageSearch findPackageRoot();

// The package the program runs from, looked for once, on first use. The art and sound
// libraries read their assets from it. When none was found, paths under it are taken from the
// working folder (the program itself stops at start instead, naming the places tried).
const PackageSearch& programPackage();
std::string programPackagePath(const std::string& relative);

// Where package text files are read: the program's package, unless a test points the text
// files at a folder of its own.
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
