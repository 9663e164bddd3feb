#pragma once
// Small helpers for the properties file's users and privileges: streams of
// given bytes, and stores that stand for the shared file.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/office/CPropsUserList.h"
#include "store/stream/CDBStream.h"
#include "util/text/Passwords.h"

namespace propstest {

inline std::vector<unsigned char> Bytes(CDBStream& s) {
  const char* p = *s.GetDBHandle();
  return std::vector<unsigned char>(p, p + s.GetStoredLength());
}

// The stored bytes after the 4-byte version word and the record part of a
// class without string id or name (tag, stamp, flags, tag).
inline std::vector<unsigned char> AfterRecordPart(CDBStream& s) {
  auto all = Bytes(s);
  return std::vector<unsigned char>(all.begin() + 4 + 10, all.end());
}

// The failure code of `fn`, 0 when it does not fail.
inline short FailCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

// The shared file as far as the users go: each update first takes in what
// "other machines" did (`others`), runs the change, and counts the writes.
class FakeUserStore : public PropsUserStore {
 public:
  bool UpdateUsers(const std::function<void()>& change) override {
    EXPECT_FALSE(locked) << "updates do not nest";
    locked = true;
    if (others) others();
    change();
    ++writes;
    if (atWrite) atWrite();
    locked = false;
    return !failWrite;
  }
  std::function<void()> others;
  std::function<void()> atWrite;
  int writes = 0;
  bool locked = false;
  bool failWrite = false;
};

class PropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"/resources/fields.json", "/resources/privileges.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    SetPasswordIterations(20);
  }
  void TearDown() override { SetPasswordIterations(kDefaultPasswordIterations); }
};

}  // namespace propstest
