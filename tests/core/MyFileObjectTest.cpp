/*
 * Exercises a store that keeps one data object in a primary file, a secondary and two reserves, by
 * laying files in a temporary folder and then opening, changing and flushing the store under a
 * hand-driven clock. The tests separate two steps of a write: settle lets the file work finish,
 * and a frame then delivers its report and runs whatever has become due. Checks of the phase or
 * the queue therefore depend on the exact order of settle and frame. A restart drops the opened
 * stores, so that the next getLocal reads the folder again. Expected file contents are read back
 * from disk, apart from the data held in memory.
 */
#include "core/MyFileObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/StoreFixture.h"
#include "platform/SaveFixtures.h"

namespace {

using pf::Value;

// The "from" entry carries the suffix of the file it is put in, so a test can tell from the loaded
// data which copy was chosen.
Value marked(const char* from) {
  Value v = Value::object();
  v["from"] = from;
  v["ini"] = 1;
  return v;
}

// Truncated is a valid encoding that lacks its last byte, while NotAnObject is a complete encoding
// whose root is a list. The store has to turn down both, the second for its kind and not for
// broken bytes.
enum class Content { Missing, Good, Truncated, NotAnObject };

// A suffix left out of files means that file does not exist, and one left out of nanos gets 0
// nanoseconds.
struct RecoveryCase {
  const char* what;
  std::map<std::string, Content> files;  // by suffix
  std::map<std::string, long> nanos;     // modification time: second 1'600'000'000 plus nanoseconds
  const char* loaded;                    // the "from" of the data, null for none
  const char* debugStatus;
  const char* firstCopy;  // the reserve file the first copy writes
};

class StoreRecovery : public StoreTest {};

// Each case checks two linked choices: which copy is loaded, and which reserve the next copy
// overwrites. A good primary wins even over a newer reserve; without one the newest good copy is
// taken, and reserve 1 wins a tie. The copy then goes to the other reserve: with reserve 2 loaded
// it writes reserve 1, so a failure during that write cannot cost the last good data.
TEST_F(StoreRecovery, LoadsThePrimaryOrTheNewestGoodCopyAndSparesItOnTheFirstCopy) {
  using C = Content;
  const RecoveryCase cases[] = {
      {"no files", {}, {}, nullptr, "データが存在しません", "_reserve1"},
      {"primary damaged, reserve 2 newer",
       {{"_prim", C::Truncated}, {"_reserve1", C::Good}, {"_reserve2", C::Good}},
       {{"_reserve1", 5}, {"_reserve2", 6}},
       "_reserve2", "リザーブから復旧しました", "_reserve1"},
      {"primary damaged, reserve 1 newer",
       {{"_prim", C::Truncated}, {"_reserve1", C::Good}, {"_reserve2", C::Good}},
       {{"_reserve1", 7}, {"_reserve2", 6}},
       "_reserve1", "リザーブから復旧しました", "_reserve2"},
      {"primary damaged, reserves of equal times",
       {{"_prim", C::Truncated}, {"_reserve1", C::Good}, {"_reserve2", C::Good}},
       {{"_reserve1", 6}, {"_reserve2", 6}},
       "_reserve1", "リザーブから復旧しました", "_reserve2"},
      {"primary not an object, secondary good",
       {{"_prim", C::NotAnObject}, {"_seco", C::Good}},
       {},
       "_seco", "リザーブから復旧しました", "_reserve1"},
      {"good primary older than a reserve",
       {{"_prim", C::Good}, {"_reserve1", C::Good}, {"_reserve2", C::Truncated}},
       {{"_prim", 1}, {"_reserve1", 9}},
       "_prim", "", "_reserve2"},
      {"only the secondary", {{"_seco", C::Good}}, {}, "_seco", "リザーブから復旧しました", "_reserve1"},
      {"only reserve 2, beside a damaged secondary",
       {{"_seco", C::Truncated}, {"_reserve2", C::Good}},
       {},
       "_reserve2", "リザーブから復旧しました", "_reserve1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for every case, or files of the case before would take part in the choice.
    std::filesystem::remove_all(dir.path());
    restart();
    for (const auto& [suffix, content] : c.files) {
      const std::string name = "dov" + suffix;
      std::vector<std::uint8_t> bytes = pf::amf3::encode(marked(suffix.c_str()));
      if (content == C::Truncated) bytes.resize(bytes.size() - 1);
      if (content == C::NotAnObject) bytes = pf::amf3::encode(Value::list({Value(), 1}));
      putBytes(name, bytes);
      // Set by hand because files written one after another would get times of their own. The
      // cases differ by nanoseconds within one second, 5 against 6, so a comparison in whole
      // seconds would take them for equal and load reserve 1 where reserve 2 is expected.
      setTime(name, 1'600'000'000, c.nanos.contains(suffix) ? c.nanos.at(suffix) : 0);
    }

    auto so = MyFileObject::getLocal("dov");
    if (c.loaded) {
      EXPECT_EQ(so->data["from"].toString(), c.loaded);
    } else {
      // With nothing to load the data is an empty object, ready to be written to.
      EXPECT_EQ(so->data.size(), 0u);
    }
    EXPECT_EQ(so->DEBUG_STATUS(), c.debugStatus);

    // This entry is in none of the files laid out above, so the reserve that holds it afterwards
    // is the one the copy wrote.
    so->data["after"] = 1;
    so->flush();
    // The copy is due 30,000 ms after the flush; the frame starts it and settle lets it reach the
    // disk.
    clock->advance(30'000);
    frame();
    settle();
    for (const char* reserve : {"_reserve1", "_reserve2"}) {
      EXPECT_EQ(onDisk(std::string("dov") + reserve)["after"].toInt(), std::string(reserve) == c.firstCopy ? 1 : 0)
          << reserve;
    }
  }
}

// Four files in four different states, so each part of the text is checked against its own cause.
TEST_F(StoreRecovery, DescribesEveryFileInTheExistenceText) {
  put("dov_prim", marked("_prim"));
  std::filesystem::create_directory(files->pathOf("dov_seco"));  // reads fail with EISDIR
  std::vector<std::uint8_t> cut = pf::amf3::encode(marked("_reserve1"));
  cut.resize(5);
  putBytes("dov_reserve1", cut);
  putBytes("dov_reserve2", {0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});  // a date: not ours

  auto so = MyFileObject::getLocal("dov");
  // The number after the IO error is the errno of the failed read, and EISDIR is 21 on Linux.
  EXPECT_EQ(so->EXIST_STATUS(),
            "1st: Exist\n 2nd:IOエラー21\n RESERVE_1:EOF ERROR2030\n RESERVE_2:破損エラー");
  // A load flag is 1 for a file that was read and 2 for one that exists but gave no data, whether
  // by an IO error, a short file or a wrong kind of value.
  EXPECT_EQ(so->primaryLoadFlg(), 1);
  EXPECT_EQ(so->secondaryLoadFlg(), 2);
  EXPECT_EQ(so->reserve_p_loadFlg(), 2);
  EXPECT_EQ(so->reserve_s_loadFlg(), 2);
  // A file that could not be read still yields an empty object here, not an undefined value.
  EXPECT_EQ(so->seco_data(), Value::object());

  restart();
  std::filesystem::remove_all(dir.path());
  restart();
  EXPECT_EQ(MyFileObject::getLocal("dov")->EXIST_STATUS(),
            "1st: NotFound\n 2nd: NotFound\n RESERVE_1: NotFound\n RESERVE_2: NotFound");
}

// Goes through three overwrites of a damaged file: the primary at the first flush, reserve 1 at
// the first copy, and the primary again within a second already used for a name. No file is usable
// at the start, so the bytes kept aside are all that remains of the old data.
TEST_F(StoreRecovery, ADamagedFileIsKeptAsideBeforeItsFirstOverwrite) {
  // Copies kept aside by earlier starts: the oldest two of them go when the sixth comes.
  for (const char* old : {"20230101T000000", "20230102T000000", "20230103T000000", "20230104T000000",
                          "20230105T000000", "20230106T000000"}) {
    putBytes(std::string("dov_prim.damaged-") + old, {0x01});
  }
  std::vector<std::uint8_t> prim = pf::amf3::encode(fixtures::playedSave());
  // Changing the last byte keeps the length, so this damage shows in the content alone.
  prim.back() ^= 0xFF;
  putBytes("dov_prim", prim);
  std::vector<std::uint8_t> reserve1 = pf::amf3::encode(marked("_reserve1"));
  reserve1.resize(7);
  putBytes("dov_reserve1", reserve1);
  const std::vector<std::uint8_t> reserve2 = {0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
  putBytes("dov_reserve2", reserve2);
  putBytes("dov_seco", reserve2);
  // The wall time becomes the ending of the kept file's name, which makes the names sort by age.
  clock->setWall(1'700'000'000'000);  // 2023-11-14 22:13:20 UTC

  testing::internal::CaptureStderr();
  auto so = MyFileObject::getLocal("dov");
  // None of the four files could be used, so the store opens empty and the flush below replaces a
  // damaged primary.
  EXPECT_EQ(so->data.size(), 0u);
  so->data["n"] = 1;
  so->flush();
  settle();
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string aside = "dov_prim.damaged-20231114T221320";
  // Kept byte for byte, not decoded and encoded again.
  EXPECT_EQ(files->read(aside).bytes, prim);
  EXPECT_NE(said.find("kept as " + files->pathOf(aside).string() + "\n"), std::string::npos) << said;
  EXPECT_EQ(onDisk("dov_prim")["n"].toInt(), 1);
  // Six earlier copies and the new one make seven. Five stay, so those of January 1 and 2 are
  // deleted.
  EXPECT_EQ(files->namesStartingWith("dov_prim.damaged-"),
            (std::vector<std::string>{"dov_prim.damaged-20230103T000000", "dov_prim.damaged-20230104T000000",
                                      "dov_prim.damaged-20230105T000000", "dov_prim.damaged-20230106T000000", aside}));

  // The reserve copy goes to reserve 1, which is kept aside first; nothing writes reserve 2
  // or the secondary, so they stay where they are.
  testing::internal::CaptureStderr();
  // 30 seconds after 22:13:20 is 22:13:50, the time in the name of the kept reserve below.
  clock->advance(30'000);
  frame();
  settle();
  frame();
  // The primary on disk is now the good one from the first flush, so this flush has nothing to
  // keep aside.
  so->flush();
  settle();
  const std::string later = testing::internal::GetCapturedStderr();
  EXPECT_EQ(files->read("dov_reserve1.damaged-20231114T221350").bytes, reserve1);
  EXPECT_EQ(onDisk("dov_reserve1")["n"].toInt(), 1);
  EXPECT_EQ(files->read("dov_reserve2").bytes, reserve2);
  EXPECT_EQ(files->read("dov_seco").bytes, reserve2);
  EXPECT_EQ(files->namesStartingWith("dov_reserve2.damaged-").size() + files->namesStartingWith("dov_seco.damaged-").size(), 0u);
  EXPECT_EQ(files->namesStartingWith("dov_prim.damaged-").size(), 5u);  // the second flush moved nothing
  // One line in all, for reserve 1. A second one would mean that the later flush moved something
  // too.
  EXPECT_EQ(std::count(later.begin(), later.end(), '\n'), 1) << later;

  // Damaged again within the same second: a second name beside the first, and the five
  // newest are still what stays.
  putBytes("dov_prim", {0x0A});
  // 999 ms after the first time is still 22:13:20, so the name without a suffix is already taken.
  clock->setWall(1'700'000'000'999);
  restart();
  so = MyFileObject::getLocal("dov");
  // flushNow has written the file when it returns, hence no settle before the checks.
  so->flushNow();
  EXPECT_EQ(files->read(aside + "-2").bytes, std::vector<std::uint8_t>{0x0A});
  // The second name makes six, so January 3 goes and January 4 becomes the oldest. The "-2" sorts
  // behind the plain name, which keeps the order of age.
  EXPECT_EQ(files->namesStartingWith("dov_prim.damaged-").front(), "dov_prim.damaged-20230104T000000");
  EXPECT_EQ(files->namesStartingWith("dov_prim.damaged-").back(), aside + "-2");
}

class StoreFlush : public StoreTest {};

// A flush returns true when it starts a write and false when it is queued behind a running one.
// The queue holds a flag and no data, so several flushes merge into one write of whatever the data
// is when that write starts.
TEST_F(StoreFlush, AFlushQueuedDuringAWriteStartsOnTheSecondFrameAfterIt) {
  auto so = MyFileObject::getLocal("dov");
  so->data["n"] = 1;
  EXPECT_TRUE(so->flush());
  EXPECT_TRUE(so->isBusy());
  for (int n = 2; n <= 4; ++n) {
    so->data["n"] = n;
    EXPECT_FALSE(so->flush());
  }
  EXPECT_EQ(so->queFlg(), 1);
  // The write is over on disk, but the store learns of it in the next frame, so it still counts as
  // busy here.
  settle();
  EXPECT_EQ(onDisk("dov_prim")["n"].toInt(), 1);

  frame();  // the write's report arrives: complete, then idle; the queued flush waits
  EXPECT_EQ(so->myPhase(), MyFileObject::IDLE);
  EXPECT_EQ(so->queFlg(), 1);
  so->data["n"] = 5;
  frame();  // the queued flush starts with the data of this moment
  EXPECT_EQ(so->myPhase(), MyFileObject::SAVING);
  EXPECT_EQ(so->queFlg(), 0);
  // Set after the write took its data, so it must not show up in the file: 5 is expected, not 6.
  so->data["n"] = 6;
  settle();
  EXPECT_EQ(onDisk("dov_prim")["n"].toInt(), 5);

  frame();
  frame();
  EXPECT_FALSE(so->isBusy());  // the three queued flushes made one write
  EXPECT_EQ(so->myPhase(), MyFileObject::IDLE);
  EXPECT_EQ(onDisk("dov_prim")["n"].toInt(), 5);
}

// The primary is written through a temporary file beside it, so a failure leaves the old one
// whole. Memory keeps the changes, and since a flush writes the whole data, the next good one
// carries what the failed ones did not.
TEST_F(StoreFlush, AFailedPrimaryWriteKeepsTheOldFileAndTheNextFlushWritesEverything) {
  auto so = MyFileObject::getLocal("dov");
  so->data = fixtures::firstRunSave();
  so->flush();
  settle();
  frame();
  // A directory under the temporary file's name cannot be opened for writing.
  std::filesystem::create_directory(files->pathOf("dov_prim.tmp"));  // the next write fails

  so->data["feverticket"] = 4;
  EXPECT_TRUE(so->flush());
  so->data["humanType"] = 2;
  EXPECT_FALSE(so->flush());  // queued
  settle();
  frame();  // failed: idle at once, and the queued flush starts in this same frame
  EXPECT_EQ(so->myPhase(), MyFileObject::SAVING);
  // The queued write meets the same directory and fails as well.
  settle();
  EXPECT_EQ(onDisk("dov_prim"), fixtures::firstRunSave());  // the old file is whole
  // Takes in the second failure, so that the store is idle before the directory is removed.
  frame();
  EXPECT_EQ(so->data["feverticket"].toInt(), 4);  // nothing lost in memory

  std::filesystem::remove(files->pathOf("dov_prim.tmp"));
  frame();
  so->data["kigenLevel"] = 2;
  EXPECT_TRUE(so->flush());
  settle();
  // Holds all three changes: the two from the failed flushes and the one made just now.
  EXPECT_EQ(onDisk("dov_prim"), so->data);
}

// The first flush of a cycle fixes the time of the copy, and later flushes leave it alone. Had the
// flush at 10,000 moved it, nothing would be written before 40,000.
TEST_F(StoreFlush, TheReserveCopyComes30SecondsAfterTheFirstFlushWithTheDataOfThen) {
  auto so = MyFileObject::getLocal("dov");
  // The time is set before the frame because the frame decides what is due. The settle between
  // them lets the frame receive the report of a write that was still running.
  auto at = [&](std::int64_t ms) {  // a frame at this run time, every write before it done
    clock->setRun(ms);
    settle();
    frame();
  };
  so->data["v"] = 1;
  so->flush();
  at(10'000);
  so->data["v"] = 2;
  EXPECT_TRUE(so->flush());  // a copy is pending: this flush neither schedules nor moves it
  at(25'000);
  // The copy takes the data in memory when it starts, so this value reaches reserve 1 without any
  // flush.
  so->data["v"] = 3;  // changed without a flush
  at(29'999);
  settle();
  EXPECT_TRUE(onDisk("dov_reserve1").isUndefined());
  EXPECT_EQ(so->reserve_status(), MyFileObject::STANDBY);

  at(30'000);
  EXPECT_EQ(so->reserve_status(), MyFileObject::SAVING);
  // Too late for the copy that has just started; it appears in reserve 2 in the next cycle.
  so->data["v"] = 4;
  at(30'001);
  EXPECT_EQ(onDisk("dov_reserve1")["v"].toInt(), 3);
  EXPECT_EQ(so->reserve_status(), MyFileObject::IDLE);

  // The next cycle starts with the next flush and writes the other reserve.
  at(130'000);
  EXPECT_TRUE(so->flush());
  EXPECT_EQ(so->reserveTargetNo(), 2);
  // Flushed at 130,000, the copy is due at 160,000, so one millisecond earlier it must still be
  // waiting.
  at(159'999);
  EXPECT_EQ(so->reserve_status(), MyFileObject::STANDBY);
  at(160'000);
  settle();
  EXPECT_EQ(onDisk("dov_reserve2")["v"].toInt(), 4);
  EXPECT_EQ(onDisk("dov_reserve1")["v"].toInt(), 3);
  EXPECT_TRUE(onDisk("dov_seco").isUndefined());  // never written
}

// For the moment when no further frame may come: flushNow has to write the newest data itself,
// though another write is running and a flush is queued.
TEST_F(StoreFlush, FlushNowReachesTheDiskDuringAWriteAndWithoutFrames) {
  auto so = MyFileObject::getLocal("dov");
  // No frames arrive by themselves, so nothing else could start the queued flush.
  pf::runtime().setFrameRate(0);
  so->data["lastAppData"] = 1'700'000'000;
  EXPECT_TRUE(so->flush());
  so->data["lastAppData"] = 1'700'000'100;
  EXPECT_FALSE(so->flush());
  EXPECT_TRUE(so->flushNow());
  EXPECT_EQ(onDisk("dov_prim")["lastAppData"].toInt(), 1'700'000'100);
  EXPECT_EQ(so->queFlg(), 0);  // the queued flush is done with

  // The running write's report still comes, and leaves nothing running.
  frame();
  frame();
  EXPECT_FALSE(so->isBusy());
  // The earlier write carried the older number, 1'700'000'000. It must not land on top of the
  // newer one.
  EXPECT_EQ(onDisk("dov_prim")["lastAppData"].toInt(), 1'700'000'100);
}

class StoreRegistry : public StoreTest {};

TEST_F(StoreRegistry, OneStorePerNameReadOnceAndReopenedFromTheFolder) {
  auto so = MyFileObject::getLocal("dov");
  so->data = fixtures::playedSave();
  so->flush();
  auto ng = MyFileObject::getLocal("ng_ad_string");
  ng->data = fixtures::adNgStore();
  EXPECT_NE(so, ng);
  settle();
  // Changes the file behind the open store, which would show if getLocal read it again.
  put("dov_prim", marked("elsewhere"));
  EXPECT_EQ(MyFileObject::getLocal("dov"), so);  // the same store, not read again
  EXPECT_EQ(so->data, fixtures::playedSave());

  // Puts the store's own data back over the foreign file before the reopening.
  so->flush();
  // Time enough for a reserve copy, and for anything that would wrongly write the store that was
  // not flushed.
  clock->advance(60'000);
  for (int i = 0; i < 3; ++i) frame();
  settle();
  restart();
  auto again = MyFileObject::getLocal("dov");
  EXPECT_NE(again, so);
  EXPECT_EQ(again->data, fixtures::playedSave());
  EXPECT_EQ(again->DEBUG_STATUS(), "");
  EXPECT_TRUE(MyFileObject::getLocal("ng_ad_string")->data["ngArray"].isUndefined());  // never flushed
  // Opening a store and changing its data creates no file; that takes a flush.
  for (const char* suffix : {"_prim", "_seco", "_reserve1", "_reserve2"}) {
    EXPECT_FALSE(files->exists(std::string("ng_ad_string") + suffix)) << suffix;
  }
}

// The hook offers data from an older store. It replaces the primary's data when its install is 1,
// and the result is saved at once so that the next opening does not ask again.
TEST_F(StoreRegistry, ALegacyStoreWithInstallIsMigratedOnce) {
  put("dov_prim", marked("_prim"));
  int asked = 0;
  Value legacy = Value::object();
  legacy["install"] = 0;
  legacy["from"] = "legacy";
  // Captures legacy by reference, so the change of install below reaches the next opening through
  // the same hook.
  auto hook = [&](const std::string& name) -> std::optional<Value> {
    ++asked;
    EXPECT_EQ(name, "dov");
    return legacy;
  };

  restart(hook);
  auto so = MyFileObject::getLocal("dov");
  EXPECT_EQ(so->data["from"].toString(), "_prim");  // install is not 1: nothing happens
  EXPECT_FALSE(so->isBusy());

  legacy["install"] = 1;
  restart(hook);
  so = MyFileObject::getLocal("dov");
  EXPECT_EQ(so->data["from"].toString(), "legacy");
  EXPECT_EQ(so->data["ini"].toInt(), 1);
  EXPECT_EQ(so->data["oldSharedObjectDataConvertedFlg"].toInt(), 1);
  // The test has not called flush, so this write was started by getLocal.
  EXPECT_EQ(so->myPhase(), MyFileObject::SAVING);  // written during the opening
  EXPECT_EQ(asked, 2);

  // No settle comes before it, so the checks hold only if the running write is on disk before the
  // folder is read again.
  restart(hook);
  EXPECT_EQ(MyFileObject::getLocal("dov")->data["from"].toString(), "legacy");
  EXPECT_EQ(asked, 2);  // not looked at again
}

TEST(MyFileObjectStatic, CheckSameArraysComparesEntriesOfTheFirstList) {
  const Value a = Value::list({Value(), 1, Value::list({Value(), "x"})});
  EXPECT_TRUE(MyFileObject::checkSameArrays(a, a));
  // 1 equals 1.0, and extra entries of the second list, the 5 and the 9, do not count, in nested
  // lists either.
  EXPECT_TRUE(MyFileObject::checkSameArrays(a, Value::list({Value(), 1.0, Value::list({Value(), "x", 5}), 9})));
  EXPECT_FALSE(MyFileObject::checkSameArrays(a, Value::list({Value(), 1, Value::list({Value(), "y"})})));
  // An undefined value on either side gives false.
  EXPECT_FALSE(MyFileObject::checkSameArrays(a, Value()));
  EXPECT_FALSE(MyFileObject::checkSameArrays(Value(), a));
}

}  // namespace
