/*
 * Finds the folder that holds the app's data and reads text files from it. findPackageRoot() tests
 * its candidates and records why each one fails; programPackage() keeps the first result for the
 * whole process. Text paths go through packageRoot(), which setPackageRoot() can redirect, while
 * programPackagePath() is unaffected by that.
 */
#include "platform/PackageFiles.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "platform/Runtime.h"

namespace pf {

namespace {

// Set by a test; the program's package otherwise.
std::optional<std::string>& textRoot() {
  static std::optional<std::string> r;
  return r;
}

std::string under(const std::string& root, const std::string& relative) {
  // An empty root returns the relative path unchanged; prefixing the slash would make it an
  // absolute path.
  return root.empty() ? relative : root + "/" + relative;
}

// Why `dir` is no package root; empty when it is one.
std::string whyNotRoot(const std::filesystem::path& dir) {
  // The error_code overloads keep the checks from throwing; a folder that cannot be examined
  // counts as absent.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "no such folder";
  for (const char* sub : {"textfile", "assets"}) {
    if (!std::filesystem::is_directory(dir / sub, ec)) return std::string("no ") + sub + "/ in it";
  }
  return {};
}

// The folder of the running executable, or empty when the system does not say.
std::filesystem::path executableFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path p(base);
  // SDL allocated the string, so it is released with SDL_free once the path holds its own copy.
  SDL_free(base);
  return p;
}

}  // namespace

PackageSearch findPackageRoot() {
  PackageSearch out;
  auto consider = [&out](const std::filesystem::path& dir, const std::string& label) {
    const std::filesystem::path clean = dir.lexically_normal();
    const std::string why = whyNotRoot(clean);
    if (why.empty()) {
      out.root = clean.string();
      // Drops a trailing slash, since under() adds its own: "/data/" becomes "/data". The length
      // test keeps a bare "/" intact.
      if (out.root.size() > 1 && out.root.back() == '/') out.root.pop_back();
      return;
    }
    out.tried.push_back(label + clean.string() + " (" + why + ")");
  };
  // An empty value counts as not set.
  if (const char* env = std::getenv("ROOMMATE_DATA_DIR"); env && *env) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(env, ec);
    consider(ec ? std::filesystem::path(env) : dir, "ROOMMATE_DATA_DIR=");
    return out;
  }
  out.tried.push_back("ROOMMATE_DATA_DIR (not set)");
  const std::filesystem::path exe = executableFolder();
  if (exe.empty()) {
    out.tried.push_back("the executable's folder (the system does not tell it)");
    return out;
  }
  // An executable in /opt/app/bin/ gives /opt/app/bin/../share/roommate, which consider()
  // normalises to /opt/app/share/roommate.
  consider(exe / ".." / "share" / "roommate", "");
  return out;
}

const PackageSearch& programPackage() {
  static const PackageSearch found = findPackageRoot();
  return found;
}

std::string programPackagePath(const std::string& relative) { return under(programPackage().root, relative); }

// Asks for the override first, so with one set this call does not trigger the package search.
const std::string& packageRoot() { return textRoot() ? *textRoot() : programPackage().root; }
void setPackageRoot(std::string path) { textRoot() = std::move(path); }
std::string packagePath(const std::string& relative) { return under(packageRoot(), relative); }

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
  // The read has already happened above; only the callback is postponed, on failure as well as
  // success. The lambda is mutable so that it can move the text out.
  runtime().post([done = std::move(done), ok, text = std::move(text)]() mutable { done(ok, std::move(text)); });
}

}  // namespace pf
