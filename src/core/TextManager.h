#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/TextLoader.h"

class Main;

// The data files of the package by name.
class TextManager {
 public:
  explicit TextManager(Main* m = nullptr) : main(m) {}
  // Starts loading a file; a second call with the same name replaces the first loader.
  void addFile(const std::string& fileName);
  // The file's text, empty until it has loaded (or when it failed to).
  const std::string& getLoadText(const std::string& fileName) const;
  void clearAllText();
  // Whether the file has been asked for and has arrived.
  bool isLoaded(const std::string& fileName) const;
  std::size_t size() const { return loaders_.size(); }

  Main* main;

 private:
  std::map<std::string, std::unique_ptr<TextLoader>> loaders_;
};
