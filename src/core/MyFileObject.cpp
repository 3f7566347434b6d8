/*
 * Keeps a named save store in memory as `data` and on disk as a primary file with two alternating
 * reserve copies. Opening reads four files, takes the primary or else the best recovery copy, and
 * may import an older store. `flush` starts a background write of the primary and schedules a
 * reserve copy; `play_loop`, run on every frame, starts queued writes and due copies and returns
 * the finished phases to IDLE. `flushNow` writes the primary within the call. Files found damaged
 * are renamed before they are written over.
 */
#include "core/MyFileObject.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <stdexcept>

#include "platform/Amf3.h"
#include "platform/Runtime.h"

namespace {

struct Registry {
  std::map<std::string, std::shared_ptr<MyFileObject>> stores;
  std::shared_ptr<pf::PrivateFiles> files;
  MyFileObject::LegacyStore legacy;
};

Registry& registry() {
  static Registry* r = new Registry();  // lives for the process, like the stores in it
  return *r;
}

// The code an end-of-file error carries in the opening's diagnostic text.
constexpr int kEndOfFileCode = 2030;

// What the opening's diagnostic text says about each file, by outcome.
struct ExistTexts {
  const char* good;
  const char* endOfFile;
  const char* io;
  const char* damaged;
  const char* missing;
};
// Indexed by the `fileIndex` of `load`: primary, secondary, then the two reserves.
constexpr ExistTexts kExistTexts[4] = {
    {"1st: Exist", "1st:EOF ERROR", "1st:IOエラー", "1st:破損エラー", "1st: NotFound"},
    {" 2nd: EXIST", " 2nd:EOF ERROR", " 2nd:IOエラー", " 2nd:破損エラー", " 2nd: NotFound"},
    {" RESERVE_1 : EXIST", " RESERVE_1:EOF ERROR", " RESERVE_1:IOエラー", " RESERVE_1:破損エラー", " RESERVE_1: NotFound"},
    {" RESERVE_2 : EXIST", " RESERVE_2:EOF ERROR", " RESERVE_2:IOエラー", " RESERVE_2:破損エラー", " RESERVE_2: NotFound"},
};

// "yyyymmddThhmmss" of a wall-clock time, in UTC.
std::string utcStamp(std::int64_t wallMillis) {
  // Whole seconds are enough: 1500 ms becomes 1, which gives a time part of T000001.
  const std::time_t t = static_cast<std::time_t>(wallMillis / 1000);
  std::tm tm{};
  char buf[32];
  if (!::gmtime_r(&t, &tm) || std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm) == 0) return "00000000T000000";
  return buf;
}

// Orders the kept-aside names of one file oldest first: by time, then by the number that
// tells apart those of one second ("…T101500", "…T101500-2", …, "…T101500-10").
bool olderAside(const std::string& a, const std::string& b) {
  // For "…T101500-10" the part after the last dash has no 'T', so it is the number 10 and the rest
  // is the stamp. For "…T101500" that part holds the 'T', so the name counts as number 1.
  // Comparing plain text would put "-10" before "-2".
  auto key = [](const std::string& name) {
    const std::size_t dash = name.rfind('-');
    const std::string tail = name.substr(dash + 1);
    const bool numbered = tail.find('T') == std::string::npos;
    const std::string stamp = numbered ? name.substr(0, dash) : name;
    return std::pair(stamp, numbered ? std::atoi(tail.c_str()) : 1);
  };
  return key(a) < key(b);
}

}  // namespace

struct MyFileObject::Loaded {
  pf::Value data = pf::Value::object();
  int flag = 0;  // 0 missing, 1 good, 2 damaged
  std::string exist;
};

// Registry -----------------------------------------------------------------------------------

std::shared_ptr<MyFileObject> MyFileObject::getLocal(const std::string& name) {
  Registry& r = registry();
  if (auto it = r.stores.find(name); it != r.stores.end()) return it->second;
  // The default directory is used when no storage was set before the first store is asked for.
  if (!r.files) r.files = std::make_shared<pf::PrivateFiles>(pf::PrivateFiles::userDirectory(), pf::postToRuntime());
  auto store = std::make_shared<MyFileObject>(Key(), name, r.files, r.legacy);
  r.stores.emplace(name, store);
  // Opening is a separate step after construction because it may call `flush`, which uses
  // `shared_from_this` and so needs the shared pointer to exist.
  store->open();
  return store;
}

// Each store takes its file access and legacy source when it is created, so both setters affect
// stores opened later, not those already in the registry.
void MyFileObject::setStorage(std::shared_ptr<pf::PrivateFiles> files) { registry().files = std::move(files); }
void MyFileObject::setLegacyStore(LegacyStore legacy) { registry().legacy = std::move(legacy); }

void MyFileObject::resetForTest(std::shared_ptr<pf::PrivateFiles> files, LegacyStore legacy) {
  Registry& r = registry();
  // Waits for writes still under way before the stores are let go and the storage is replaced.
  for (auto& [name, store] : r.stores) store->files_->waitIdle();
  r.stores.clear();
  r.files = std::move(files);
  r.legacy = std::move(legacy);
}

MyFileObject::MyFileObject(Key, std::string name, std::shared_ptr<pf::PrivateFiles> files, LegacyStore legacy)
    : primaryFile_(name + "_prim"),
      secondaryFile_(name + "_seco"),
      fileName_(name),
      reserve1File_(name + "_reserve1"),
      reserve2File_(name + "_reserve2"),
      files_(std::move(files)),
      legacy_(std::move(legacy)) {}

MyFileObject::~MyFileObject() = default;

// Opening ------------------------------------------------------------------------------------

MyFileObject::Loaded MyFileObject::load(int fileIndex) {
  const std::string& file = fileIndex == 0   ? primaryFile_
                            : fileIndex == 1 ? secondaryFile_
                            : fileIndex == 2 ? reserve1File_
                                             : reserve2File_;
  const ExistTexts& texts = kExistTexts[fileIndex];
  Loaded out;
  pf::PrivateFiles::ReadResult read = files_->read(file);
  switch (read.status) {
    case pf::PrivateFiles::ReadResult::Status::Missing:
      out.exist = texts.missing;
      return out;
    case pf::PrivateFiles::ReadResult::Status::IoError:
      std::cerr << "save store " << fileName_ << ": " << read.message << "\n";
      // An unreadable file counts as damaged, not missing, so it too is moved aside before a write
      // replaces it.
      out.flag = 2;
      out.exist = texts.io + std::to_string(read.error);
      return out;
    case pf::PrivateFiles::ReadResult::Status::Ok: break;
  }
  pf::amf3::Decoded decoded = pf::amf3::decode(read.bytes);
  // Bytes that decode well but hold something other than an object are treated as damaged as well,
  // since the store needs named members.
  if (decoded.ok() && decoded.value.isObject()) {
    out.data = std::move(decoded.value);
    out.flag = 1;
    out.exist = texts.good;
    return out;
  }
  out.flag = 2;
  std::string why;
  if (!decoded.ok()) {
    why = decoded.error->message + " at byte " + std::to_string(decoded.error->offset);
    // A primary file cut short gives "1st:EOF ERROR2030"; other decoding errors give the plain
    // damage text.
    out.exist = decoded.error->kind == pf::amf3::ErrorKind::EndOfInput
                    ? texts.endOfFile + std::to_string(kEndOfFileCode)
                    : std::string(texts.damaged);
  } else {
    why = "it holds no object";
    out.exist = texts.damaged;
  }
  std::cerr << "save store " << fileName_ << ": " << files_->pathOf(file).string() << " is damaged (" << why
            << "); it is not used\n";
  return out;
}

void MyFileObject::copyKeys(const pf::Value& from, pf::Value& to) {
  // Keys present in both take the value of `from`; keys found just in `to` stay.
  for (const auto& [key, value] : from.members()) to[key] = value;
}

void MyFileObject::open() {
  Loaded prim = load(0);
  Loaded seco = load(1);
  Loaded r1 = load(2);
  Loaded r2 = load(3);
  prim_data_ = std::move(prim.data);
  primaryLoadFlg_ = prim.flag;
  seco_data_ = std::move(seco.data);
  secondaryLoadFlg_ = seco.flag;
  reserve_p_data_ = std::move(r1.data);
  reserve_p_loadFlg_ = r1.flag;
  reserve_s_data_ = std::move(r2.data);
  reserve_s_loadFlg_ = r2.flag;
  EXIST_STATUS_ = prim.exist + "\n" + seco.exist + "\n" + r1.exist + "\n" + r2.exist;
  for (const auto& [flag, file] : {std::pair(primaryLoadFlg_, &primaryFile_), std::pair(secondaryLoadFlg_, &secondaryFile_),
                                   std::pair(reserve_p_loadFlg_, &reserve1File_), std::pair(reserve_s_loadFlg_, &reserve2File_)}) {
    // Remembered until the first write to that file, when `keepDamagedAside` renames it.
    if (flag == 2) damagedInPlace_.push_back(*file);
  }

  // The recovery copy; `reserveTargetNo` names the reserve the next copy must spare.
  const pf::Value* recovery = nullptr;
  const std::string* recoveryFile = nullptr;
  if (reserve_p_loadFlg_ == 1 && reserve_s_loadFlg_ == 1) {
    const std::int64_t t1 = files_->modificationTime(reserve1File_).value_or(0);
    const std::int64_t t2 = files_->modificationTime(reserve2File_).value_or(0);
    // The newer good reserve is used, and a tie or two unknown times choose the first. With times
    // 100 and 200 this is 2; `scheduleReserve` then switches to 1, so the next copy replaces the
    // older file.
    reserveTargetNo_ = t2 > t1 ? 2 : 1;
  } else if (reserve_p_loadFlg_ == 1) {
    reserveTargetNo_ = 1;
  } else if (reserve_s_loadFlg_ == 1) {
    reserveTargetNo_ = 2;
  }
  if (reserveTargetNo_ == 1) {
    recovery = &reserve_p_data_;
    recoveryFile = &reserve1File_;
  } else if (reserveTargetNo_ == 2) {
    recovery = &reserve_s_data_;
    recoveryFile = &reserve2File_;
  } else if (secondaryLoadFlg_ == 1) {
    recovery = &seco_data_;
    recoveryFile = &secondaryFile_;
    // The secondary file serves when neither reserve is good. Setting 2 makes the next reserve
    // copy go to file 1.
    reserveTargetNo_ = 2;
  }

  // A good primary wins without comparing its time with the reserves.
  if (primaryLoadFlg_ == 1) {
    copyKeys(prim_data_, data);
  } else if (recovery) {
    copyKeys(*recovery, data);
    DEBUG_STATUS_ += "リザーブから復旧しました";
    std::cerr << "save store " << fileName_ << ": " << primaryFile_ << " unusable; restored from " << *recoveryFile
              << "\n";
  } else {
    DEBUG_STATUS_ = "データが存在しません";
  }
  trace("opened " + fileName_ + ": " + EXIST_STATUS_);

  // The older store is taken over when its `install` is 1. The mark is set after the copy so that
  // a copied value cannot replace it, and it is saved with the data, so later openings skip the
  // import. If nothing was taken over, the mark stays unset and the next opening asks again.
  if (data["oldSharedObjectDataConvertedFlg"].toInt() == 0 && legacy_) {
    std::optional<pf::Value> old = legacy_(fileName_);
    if (old && (*old)["install"].toInt() == 1) {
      copyKeys(*old, data);
      data["oldSharedObjectDataConvertedFlg"] = 1;
      flush();
    }
  }

  // Without this frame call the phase would stay at COMPLETE after the first background write, and
  // each later `flush` would just be queued.
  frame_ = addEventListener(pf::Event::ENTER_FRAME, [this](pf::Event&) { play_loop(); });
}

// Writing ------------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> MyFileObject::encodeData() const {
  try {
    return pf::amf3::encode(data);
  } catch (const std::length_error& e) {
    std::cerr << "save store " << fileName_ << ": cannot be written: " << e.what() << "\n";
    return std::nullopt;
  }
}

void MyFileObject::keepDamagedAside(const std::string& file) {
  // Files that loaded well or were missing are not in the list, so ordinary saves return here.
  const auto it = std::find(damagedInPlace_.begin(), damagedInPlace_.end(), file);
  if (it == damagedInPlace_.end()) return;
  damagedInPlace_.erase(it);  // one try: a file that cannot be moved is written over all the same
  const std::string prefix = file + ".damaged-";
  const std::string stamped = prefix + utcStamp(pf::runtime().wallMillis());
  std::string aside = stamped;
  // A second file set aside within the same second gets "-2", the next "-3", so no earlier one is
  // replaced.
  for (int n = 2; files_->exists(aside); ++n) aside = stamped + "-" + std::to_string(n);
  if (const pf::PrivateFiles::WriteResult r = files_->rename(file, aside); !r.ok) {
    std::cerr << "save store " << fileName_ << ": cannot keep the damaged " << file << " aside: " << r.message << "\n";
    return;
  }
  std::cerr << "save store " << fileName_ << ": the damaged " << file << " is kept as "
            << files_->pathOf(aside).string() << "\n";
  std::vector<std::string> kept = files_->namesStartingWith(prefix);
  std::sort(kept.begin(), kept.end(), olderAside);
  // Deletes from the oldest end until DAMAGED_KEPT names are left: with a limit of 3 and five
  // names, places 0 and 1 go. Adding to `i` instead of subtracting from the unsigned size avoids
  // wrapping round when there are fewer names than the limit.
  for (std::size_t i = 0; i + DAMAGED_KEPT < kept.size(); ++i) {
    if (const pf::PrivateFiles::WriteResult r = files_->remove(kept[i]); !r.ok) {
      std::cerr << "save store " << fileName_ << ": " << r.message << "\n";
    }
  }
}

void MyFileObject::scheduleReserve() {
  // A copy already waiting keeps its start time, so frequent saves cannot put it off again and
  // again.
  if (reserve_status_ != IDLE) return;
  reserveTargetNo_ = reserveTargetNo_ == 1 ? 2 : 1;
  reserve_status_ = STANDBY;
  reserveTime_ = pf::runtime().runTimer();
}

// Returning true means that a background write was started, not that it has succeeded. While a
// write is in progress the request is noted in `queFlg_`, and several requests merge into one
// later write.
bool MyFileObject::flush() {
  if (myPhase_ != IDLE) {
    queFlg_ = 1;
    return false;
  }
  // The bytes are fixed here, so changes to `data` after this call need another flush.
  std::optional<std::vector<std::uint8_t>> bytes = encodeData();
  if (!bytes) return false;
  myPhase_ = SAVING;
  scheduleReserve();
  keepDamagedAside(primaryFile_);
  // A weak pointer, so a pending write does not keep the store alive; if the store is gone, the
  // result is dropped.
  std::weak_ptr<MyFileObject> self = std::static_pointer_cast<MyFileObject>(shared_from_this());
  files_->writeAsync(primaryFile_, std::move(*bytes), [self](const pf::PrivateFiles::WriteResult& r) {
    if (auto s = self.lock()) s->onPrimaryWritten(r);
  });
  return true;
}

// Does not look at `myPhase_`, so it writes even while a background save is under way, and it
// returns true once the write has reported success.
bool MyFileObject::flushNow() {
  std::optional<std::vector<std::uint8_t>> bytes = encodeData();
  if (!bytes) return false;
  scheduleReserve();
  keepDamagedAside(primaryFile_);
  pf::PrivateFiles::WriteResult r = files_->writeNow(primaryFile_, *bytes);
  if (!r.ok) {
    std::cerr << "save store " << fileName_ << ": " << r.message << "\n";
    return false;
  }
  // What was just written is the current `data`, so a queued flush has nothing left to add. After
  // a failure the request stays queued.
  queFlg_ = 0;
  trace("written now: " + primaryFile_);
  return true;
}

void MyFileObject::onPrimaryWritten(const pf::PrivateFiles::WriteResult& r) {
  if (r.ok) {
    myPhase_ = COMPLETE;
    trace("written: " + primaryFile_);
  } else {
    // The old file is whole and `data` untouched; the next flush writes everything again.
    std::cerr << "save store " << fileName_ << ": " << r.message << "\n";
    // IDLE at once, so a request queued meanwhile is tried on the next frame; without one, nothing
    // is retried.
    myPhase_ = IDLE;
  }
}

void MyFileObject::onReserveWritten(const pf::PrivateFiles::WriteResult& r, const std::string& file) {
  if (!r.ok) std::cerr << "save store " << fileName_ << ": " << r.message << "\n";
  trace("reserve copy done: " + file);
  // Set after a failure too, so that a later flush can schedule a copy again, this time to the
  // other reserve.
  reserve_status_ = COMPLETE;
}

void MyFileObject::play_loop() {
  // Checked before COMPLETE becomes IDLE below, so a queued flush starts one frame after the
  // finished write has been noticed.
  if (myPhase_ == IDLE && queFlg_ == 1) {
    queFlg_ = 0;
    flush();
  }
  if (myPhase_ == COMPLETE) myPhase_ = IDLE;
  // The timer counts milliseconds: a span of 60 would mean 60000. Widening before the
  // multiplication keeps a long span from overflowing an int.
  if (reserve_status_ == STANDBY &&
      pf::runtime().runTimer() - reserveTime_ >= std::int64_t{RESERVE_SPAN_SECOND} * 1000) {
    // The copy takes `data` as it is now, not as it was when the flush scheduled it.
    std::optional<std::vector<std::uint8_t>> bytes = encodeData();
    // When encoding fails, COMPLETE is turned into IDLE at the end of this same call, which frees
    // the schedule.
    reserve_status_ = bytes ? SAVING : COMPLETE;
    if (bytes) {
      const std::string file = fileName_ + "_reserve" + std::to_string(reserveTargetNo_);
      keepDamagedAside(file);
      std::weak_ptr<MyFileObject> self = std::static_pointer_cast<MyFileObject>(shared_from_this());
      files_->writeAsync(file, std::move(*bytes), [self, file](const pf::PrivateFiles::WriteResult& r) {
        if (auto s = self.lock()) s->onReserveWritten(r, file);
      });
    }
  }
  if (reserve_status_ == COMPLETE) reserve_status_ = IDLE;
}

// The rest -----------------------------------------------------------------------------------

void MyFileObject::clear() {
  // Empties the loaded copies along with `data`. On disk the primary is rewritten by the flush,
  // while a reserve file keeps its old content until a scheduled copy reaches it.
  data = pf::Value::object();
  prim_data_ = pf::Value::object();
  seco_data_ = pf::Value::object();
  reserve_p_data_ = pf::Value::object();
  reserve_s_data_ = pf::Value::object();
  flush();
}

void MyFileObject::writeHaveAllElements() const { std::cerr << fileName_ << ".data " << data.debugString(); }

bool MyFileObject::checkSameArrays(const pf::Value& a, const pf::Value& b) {
  // Two values that are not lists give false here, even when they are equal.
  if (!a.isList() || !b.isList()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const pf::Value& x = a[i];
    const pf::Value& y = b[i];
    // Lists inside lists are compared by recursion, other elements by value: for [1,[2,3]] and
    // [1,[2,4]] the first elements match, then 3 against 4 gives false.
    if (x.isList() ? !checkSameArrays(x, y) : !(x == y)) return false;
  }
  return true;
}

void MyFileObject::trace(const std::string& line) const {
  if constexpr (TRACE_MODE) std::cerr << "[MyFileObject] " << line << "\n";
}
