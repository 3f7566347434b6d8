#pragma once

#include <memory>
#include <string>

// One data file of the package, loaded once: its text with every line end made a single
// carriage return and the outer blank runs trimmed.
class TextLoader {
 public:
  explicit TextLoader(std::string name);
  ~TextLoader();
  TextLoader(const TextLoader&) = delete;
  TextLoader& operator=(const TextLoader&) = delete;

  const std::string& getText() const;
  void clearText() { loadText.clear(); }
  // The normalisation of a received text (a byte-order mark is dropped too).
  static std::string normalise(std::string text);

  std::string loadText;
  std::string fileName;
  int loadFlg = 0;

 private:
  // Outlives the loader if the request completes after it is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
