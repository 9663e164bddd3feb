// Loads the to-do file's records from arbitrary bytes: a to-do, an automatic
// to-do, a banner and the clips of to-dos and banners, each from a stream
// of a version from 29 to 80 that the first byte chooses and the second
// byte's kind. A damaged record may only fail as damaged data, never read
// outside its bytes, and leaves what it was read into as it was; a record
// that loads must store and load again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/DamagedLoads.h"
#include "store/stream/CDBStream.h"
#include "todo/records/CBanner.h"
#include "todo/records/CTodo.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <class Record>
void StoresAndLoadsAgain(Record& record, Record& again) {
  CDBStream out(kStreamVersion);
  record.StoreDB(&out);
  Check(LoadsOrFailsAsDamaged([&] {
    CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
    again.LoadDB(&in);
  }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  BusinessRecordsOnce();
  const std::vector<char> bytes = VersionedBytes(data[0], data, size, 2);
  const auto stream = [&bytes] { return CDBStream(bytes.data(), long(bytes.size())); };
  switch (data[1] % 5) {
    case 0: {
      CTodo todo(nullptr);
      todo.SetNotes("before");
      if (!LoadsOrFailsAsDamaged([&] {
            CDBStream in = stream();
            todo.LoadDB(&in);
          })) {
        Check(std::string(static_cast<const char*>(todo.GetNotes())) == "before");
        Check(todo.HotLinksIfAny() == nullptr);
        return 0;
      }
      CTodo again(nullptr);
      StoresAndLoadsAgain(todo, again);
      Check(again.GetDue() == todo.GetDue() && again.CountHotLinks() == todo.CountHotLinks());
      (void)todo.GetPeriodDue(todo.GetDue() + 86400, todo.GetDue() + 40 * 86400);
      return 0;
    }
    case 1: {
      CTodoAuto todo(static_cast<CTodoDoc*>(nullptr));
      todo.SetPhoneNumbers("before");
      if (!LoadsOrFailsAsDamaged([&] {
            CDBStream in = stream();
            todo.LoadDB(&in);
          })) {
        Check(std::string(static_cast<const char*>(todo.GetPhoneNumbers())) == "before");
        return 0;
      }
      CTodoAuto again(static_cast<CTodoDoc*>(nullptr));
      StoresAndLoadsAgain(todo, again);
      Check(again.GetCheckStamp() == todo.GetCheckStamp());
      return 0;
    }
    case 2: {
      CBanner banner(nullptr);
      banner.SetDuration(12345);
      if (!LoadsOrFailsAsDamaged([&] {
            CDBStream in = stream();
            banner.LoadDB(&in);
          })) {
        Check(banner.GetDuration() == 12345);
        return 0;
      }
      CBanner again(nullptr);
      StoresAndLoadsAgain(banner, again);
      Check(again.GetStartDate() == banner.GetStartDate() && again.GetDuration() == banner.GetDuration());
      return 0;
    }
    case 3: {
      CTodoClip clip(data[0] & 1 ? kTagCTodoAuto : kTagCTodo);
      LoadsOrFailsAsDamaged([&] {
        CDBStream in = stream();
        clip.SetClipData(&in);
      });
      return 0;
    }
    default: {
      CBannerClip clip;
      LoadsOrFailsAsDamaged([&] {
        CDBStream in = stream();
        clip.SetClipData(&in);
      });
      return 0;
    }
  }
}
