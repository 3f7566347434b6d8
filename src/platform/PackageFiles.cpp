#include "platform/PackageFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/Runtime.h"

namespace pf {

namespace {
std::string& root() {
  static std::string r = ROOMMATE_SOURCE_DIR;
  return r;
}
}  // namespace

const std::string& packageRoot() { return root(); }
void setPackageRoot(std::string r) { root() = std::move(r); }
std::string packagePath(const std::string& relative) { return root() + "/" + relative; }

bool readPackageText(const std::string& relative, std::string& out) {
  const std::string path = packagePath(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "package: cannot read " << path << ": " << std::strerror(errno) << "\n";
    out.clear();
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

void loadPackageText(const std::string& relative, std::function<void(bool, std::string)> done) {
  std::string text;
  const bool ok = readPackageText(relative, text);
  runtime().post([done = std::move(done), ok, text = std::move(text)]() mutable { done(ok, std::move(text)); });
}

}  // namespace pf
