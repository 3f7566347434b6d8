// roommate-save: a save folder's files as JSON, and a save file from JSON.
//
//   roommate-save print DIR [STORE]          the four files of STORE (default "dov") as one JSON
//                                            object, by file name; missing files left out
//   roommate-save write DIR JSON [FILE]      the save object in JSON (a file, or - for stdin)
//                                            written as FILE (default "dov_prim") in DIR
//
// Exit codes: 0 done; 1 a file is unreadable or damaged, or cannot be written; 2 wrong usage
// or input that is no save object.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Amf3.h"
#include "platform/PrivateFiles.h"
#include "platform/StoredValue.h"
#include "platform/ValueJson.h"

namespace {

int usage() {
  std::cerr << "usage: roommate-save print DIR [STORE]\n"
               "       roommate-save write DIR JSON-FILE|- [FILE]\n";
  return 2;
}

pf::PrivateFiles::Deliver noDelivery() {
  return [](std::function<void()>) {};  // only synchronous reads and writes here
}

int print(const std::string& dir, const std::string& store) {
  pf::PrivateFiles files(dir, noDelivery());
  pf::Value out = pf::Value::object();
  int status = 0;
  for (const char* suffix : {"_prim", "_seco", "_reserve1", "_reserve2"}) {
    const std::string name = store + suffix;
    pf::StoredValue v = pf::readStoredValue(files, name);
    switch (v.status) {
      case pf::StoredValue::Status::Ok: out[name] = std::move(v.value); break;
      case pf::StoredValue::Status::Missing: break;
      case pf::StoredValue::Status::Unreadable:
      case pf::StoredValue::Status::Damaged:
        std::cerr << "roommate-save: " << files.pathOf(name).string() << ": "
                  << (v.status == pf::StoredValue::Status::Damaged ? "damaged: " : "") << v.why << "\n";
        status = 1;
        break;
    }
  }
  std::cout << pf::toJsonText(out) << "\n";
  return status;
}

bool readAll(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

int write(const std::string& dir, const std::string& jsonPath, const std::string& file) {
  std::string text;
  if (!readAll(jsonPath, text)) {
    std::cerr << "roommate-save: cannot read " << jsonPath << "\n";
    return 1;
  }
  pf::Value value;
  std::string error;
  if (!pf::parseJsonValue(text, value, error)) {
    std::cerr << "roommate-save: " << jsonPath << ": " << error << "\n";
    return 2;
  }
  if (!value.isObject()) {
    std::cerr << "roommate-save: " << jsonPath << ": a save file holds one object\n";
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = pf::amf3::encode(value);
  } catch (const std::exception& e) {
    std::cerr << "roommate-save: " << jsonPath << ": " << e.what() << "\n";
    return 2;
  }
  pf::PrivateFiles files(dir, noDelivery());
  const pf::PrivateFiles::WriteResult r = files.writeNow(file, bytes);
  if (!r.ok) {
    std::cerr << "roommate-save: " << r.message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args.size() <= 3 && args[0] == "print") {
    return print(args[1], args.size() == 3 ? args[2] : "dov");
  }
  if (args.size() >= 3 && args.size() <= 4 && args[0] == "write") {
    return write(args[1], args[2], args.size() == 4 ? args[3] : "dov_prim");
  }
  return usage();
}
