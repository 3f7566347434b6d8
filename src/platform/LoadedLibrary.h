#pragma once

#include <memory>
#include <type_traits>

namespace pf {

// How a library loaded at run time is named in its stderr lines:
//   "<area>: cannot load <name> (<reason>); <without>"
//   "<area>: <file> lacks functions the game uses; <without>"
struct LibraryNotice {
  const char* area;
  const char* name;
  const char* without;  // what the program does without it
};

namespace detail {
void* openLibrary(const char* file, const LibraryNotice& notice);
void* findSymbol(void* library, const char* symbol);
void reportIncomplete(const char* file, const LibraryNotice& notice);
}  // namespace detail

// Opens the shared library `file` with its symbols kept local and fills a table of its
// functions: `bind(table, find)` calls `find(table.member, "symbol")` for each of them. Null,
// with one line on stderr, when the library cannot be opened or lacks any of the functions.
// Libraries the program needs only sometimes load this way, on first need, rather than with
// every start. The table and the library stay for the process.
template <class Table, class Bind>
const Table* loadLibrary(const char* file, const LibraryNotice& notice, Bind bind) {
  void* library = detail::openLibrary(file, notice);
  if (!library) return nullptr;
  auto table = std::make_unique<Table>();
  bool complete = true;
  auto find = [&](auto& fn, const char* symbol) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(detail::findSymbol(library, symbol));
    if (!fn) complete = false;
  };
  bind(*table, find);
  if (!complete) {
    detail::reportIncomplete(file, notice);
    return nullptr;
  }
  return table.release();
}

}  // namespace pf
