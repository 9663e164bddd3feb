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
#include "documents/office/PropsIds.h"
#include "store/objects/CDBResObject.h"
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

// A user record as a version before 75 wrote it: the record part without
// its name, number, rectangle, reserved value, the name, and from 70 on the
// password, time and attributes (and from 72 the reserved byte).
inline std::vector<char> OldUserRecord(long version, bool withTail) {
  CDBStream s(version);
  s.StoreBlockStart(kTagUser);
  s.StoreUnsignedLong(77);  // stamp
  s.StoreShort(kResFlagHasName);
  s.StoreBlockStart(kTagUser);
  s.StoreUnsignedLong(12);
  Rect r{10, 20, 110, 220};
  s.StoreRect(&r);
  s.StoreLong(-5);
  s.StoreCString("Ann Smith");
  if (withTail && version >= 70) {
    s.StoreCString("oldsecret");
    s.StoreTime(3000000000LL);
    s.StoreChar(3);
    if (version >= 72) s.StoreChar(9);
  }
  s.StoreLong(0x55AA55AA);  // whatever follows the record is not read
  const char* p = *s.GetDBHandle();
  return std::vector<char>(p, p + s.GetStoredLength());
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
