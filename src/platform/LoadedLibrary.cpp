/*
 * Wraps the dynamic loader for the loadLibrary template, which opens a library, looks up its
 * functions and reports an incomplete set.
 */
#include "platform/LoadedLibrary.h"

#include <dlfcn.h>

#include <iostream>

namespace pf::detail {

void* openLibrary(const char* file, const LibraryNotice& notice) {
  // RTLD_NOW makes an unresolved function fail here, where it can be reported, not at its first
  // call.
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) std::cerr << notice.area << ": cannot load " << notice.name << " (" << ::dlerror() << "); " << notice.without << "\n";
  return library;
}

void* findSymbol(void* library, const char* symbol) { return ::dlsym(library, symbol); }

void reportIncomplete(const char* file, const LibraryNotice& notice) {
  std::cerr << notice.area << ": " << file << " lacks functions the game uses; " << notice.without << "\n";
}

}  // namespace pf::detail
