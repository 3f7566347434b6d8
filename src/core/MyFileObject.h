#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/Event.h"
#include "platform/PrivateFiles.h"
#include "platform/Value.h"

// The persistent key-value store. A store has a name and holds one save object, `data`. It is
// read at opening from up to four files in the private storage folder (name + "_prim",
// "_seco", "_reserve1", "_reserve2"; each one AMF3 value), with recovery from the newest good
// reserve copy when the primary file is missing or damaged. `flush` writes the whole object to
// the primary file in the background; 30 s after the first flush of an idle cycle a reserve
// copy follows, alternately to the two reserve files.
//
// The store is a display element that is never shown: it steps once per display frame, where
// queued flushes start and due reserve copies are made.
//
// A file that read as damaged is never written over: before the store first writes it, the
// file is moved aside as "<file>.damaged-<UTC yyyymmddThhmmss>" (the five newest kept per file),
// so whatever the damage left can still be looked at.
//
// Suspension and exit: frames stop at those moments, so a flush there may never start or end.
// Call `flushNow()` instead of `flush()` when the app is deactivated and when it exits: it
// writes at once and returns when the data is on the disk, also while a background write is
// under way.
class MyFileObject : public pf::DisplayObject {
  struct Key {
    explicit Key() = default;
  };

 public:
  // The platform's legacy key-value store under a store name: its object, or nothing.
  using LegacyStore = std::function<std::optional<pf::Value>(const std::string& name)>;

  // The one store of this name; the first request creates it and reads its files.
  static std::shared_ptr<MyFileObject> getLocal(const std::string& name);

  // Where stores opened from now on keep their files (by default the per-user data folder,
  // completions posted to the runtime), and how they reach the legacy store (by default they
  // find none: this platform has no legacy store).
  static void setStorage(std::shared_ptr<pf::PrivateFiles> files);
  static void setLegacyStore(LegacyStore legacy);
  // For tests: waits for the writes of every store, forgets them all and sets the storage and
  // the legacy store for the next ones.
  static void resetForTest(std::shared_ptr<pf::PrivateFiles> files, LegacyStore legacy = {});

  MyFileObject(Key, std::string name, std::shared_ptr<pf::PrivateFiles> files, LegacyStore legacy);
  ~MyFileObject() override;

  // The save object: read and assign its members directly.
  pf::Value data = pf::Value::object();

  // Writes the whole object to the primary file in the background. True when the write
  // started; false when it was queued behind the running one (it starts from a frame step).
  bool flush();
  // Writes the whole object to the primary file now and returns when it is on the disk (true)
  // or has failed (false, reported on stderr). Takes the place of any queued flush.
  bool flushNow();
  // A flush is queued or a primary write is running.
  bool isBusy() const { return queFlg_ == 1 || myPhase_ == SAVING; }
  // Empties the save object and every loaded copy, then flushes.
  void clear();
  // Lists every key and list entry on stderr.
  void writeHaveAllElements() const;
  const std::string& version() const { return _myVersion; }
  const std::string& description() const { return _myDescription; }
  // Every entry of the first list equals the entry under the same index of the second (nested
  // lists compared the same way); false when either is not a list.
  static bool checkSameArrays(const pf::Value& a, const pf::Value& b);

  // The frame step (runs from the frame event; public for callers that step by hand).
  void play_loop();

  // State, for diagnostics and tests.
  static constexpr int RESERVE_SPAN_SECOND = 30;
  static constexpr bool TRACE_MODE = false;
  static constexpr int IDLE = 0;
  static constexpr int SAVING = 1;
  static constexpr int COMPLETE = 2;
  static constexpr int STANDBY = 3;
  // Damaged copies kept aside per file.
  static constexpr int DAMAGED_KEPT = 5;

  const pf::Value& prim_data() const { return prim_data_; }
  const pf::Value& seco_data() const { return seco_data_; }
  const pf::Value& reserve_p_data() const { return reserve_p_data_; }
  const pf::Value& reserve_s_data() const { return reserve_s_data_; }
  int primaryLoadFlg() const { return primaryLoadFlg_; }
  int secondaryLoadFlg() const { return secondaryLoadFlg_; }
  int reserve_p_loadFlg() const { return reserve_p_loadFlg_; }
  int reserve_s_loadFlg() const { return reserve_s_loadFlg_; }
  const std::string& DEBUG_STATUS() const { return DEBUG_STATUS_; }
  const std::string& EXIST_STATUS() const { return EXIST_STATUS_; }
  const std::string& fileName() const { return fileName_; }
  int myPhase() const { return myPhase_; }
  int queFlg() const { return queFlg_; }
  std::int64_t reserveTime() const { return reserveTime_; }
  int reserveTargetNo() const { return reserveTargetNo_; }
  int reserve_status() const { return reserve_status_; }

 private:
  struct Loaded;
  void open();
  Loaded load(int fileIndex);
  std::optional<std::vector<std::uint8_t>> encodeData() const;
  void scheduleReserve();
  // Before the first write over a file that read as damaged: the file is moved aside.
  void keepDamagedAside(const std::string& file);
  void onPrimaryWritten(const pf::PrivateFiles::WriteResult& r);
  void onReserveWritten(const pf::PrivateFiles::WriteResult& r, const std::string& file);
  static void copyKeys(const pf::Value& from, pf::Value& to);
  void trace(const std::string& line) const;

  pf::Value prim_data_ = pf::Value::object();
  pf::Value seco_data_ = pf::Value::object();
  std::string primaryFile_;
  std::string secondaryFile_;
  int primaryLoadFlg_ = 0;
  int secondaryLoadFlg_ = 0;
  std::string _myVersion = "1.0.2";
  std::string _myDescription = "flush後、指定した秒数が経過するとリザーブデータを保存します";
  std::string DEBUG_STATUS_;
  std::string EXIST_STATUS_;
  std::string fileName_;
  std::string reserve1File_;
  pf::Value reserve_p_data_ = pf::Value::object();
  int reserve_p_loadFlg_ = 0;
  std::string reserve2File_;
  pf::Value reserve_s_data_ = pf::Value::object();
  int reserve_s_loadFlg_ = 0;
  int myPhase_ = IDLE;
  int queFlg_ = 0;
  std::int64_t reserveTime_ = 0;  // run timer, ms
  int reserveTargetNo_ = 0;
  int reserve_status_ = IDLE;
  // Files that read as damaged at opening and are still where they were.
  std::vector<std::string> damagedInPlace_;

  std::shared_ptr<pf::PrivateFiles> files_;
  LegacyStore legacy_;
  pf::Listener frame_;
};
