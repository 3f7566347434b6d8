#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MyFileObject.h"
#include "platform/Amf3.h"
#include "platform/Clock.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/TempDir.h"

// Stores over a fresh folder, a manual clock and a fresh player.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::runtime().resetForTest();
    clock = std::make_shared<pf::ManualClock>(1'700'000'000'000, 0);
    pf::runtime().setClock(clock);
    files = std::make_shared<pf::PrivateFiles>(dir.path(), pf::postToRuntime());
    MyFileObject::resetForTest(files);
  }
  void TearDown() override {
    MyFileObject::resetForTest(nullptr);
    pf::runtime().resetForTest();
  }

  // One turn of the program's loop: what arrived between frames, then the frame.
  void frame() {
    pf::runtime().dispatchPending();
    pf::runtime().step();
  }
  // Lets the background writes reach the disk; their reports wait for the next frame.
  void settle() { files->waitIdle(); }

  void put(const std::string& name, const pf::Value& v) { putBytes(name, pf::amf3::encode(v)); }
  void putBytes(const std::string& name, const std::vector<std::uint8_t>& b) { ASSERT_TRUE(files->writeNow(name, b).ok); }
  void setTime(const std::string& name, std::int64_t sec, long nsec) {
    const struct timespec t[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, files->pathOf(name).c_str(), t, 0), 0);
  }
  // What a file holds now; undefined when it is missing or damaged.
  pf::Value onDisk(const std::string& name) {
    auto r = files->read(name);
    if (r.status != pf::PrivateFiles::ReadResult::Status::Ok) return {};
    return pf::amf3::decode(r.bytes).value;
  }
  // A fresh start of the program over the same folder.
  void restart(MyFileObject::LegacyStore legacy = {}) {
    settle();
    pf::runtime().dispatchPending();
    files = std::make_shared<pf::PrivateFiles>(dir.path(), pf::postToRuntime());
    MyFileObject::resetForTest(files, std::move(legacy));
  }

  TempDir dir;
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::PrivateFiles> files;
};
