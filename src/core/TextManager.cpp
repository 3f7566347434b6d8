/*
 * Keeps one loader per file name; adding a name again replaces its loader and starts a new load.
 */
#include "core/TextManager.h"

void TextManager::addFile(const std::string& fileName) { loaders_[fileName] = std::make_unique<TextLoader>(fileName); }

const std::string& TextManager::getLoadText(const std::string& fileName) const {
  static const std::string empty;
  auto it = loaders_.find(fileName);
  return it == loaders_.end() ? empty : it->second->getText();
}

void TextManager::clearAllText() {
  for (auto& [name, loader] : loaders_) loader->clearText();
}

// Stays true after clearAllText, which empties texts but leaves loadFlg alone.
bool TextManager::isLoaded(const std::string& fileName) const {
  auto it = loaders_.find(fileName);
  return it != loaders_.end() && it->second->loadFlg == 1;
}
