#pragma once
// A properties file opened by a test as another program would open it, and
// the log records it holds.

#include <memory>

#include "platform/resources/Resources.h"
#include "documents/office/CLogList.h"
#include "documents/office/CPropsDoc.h"

namespace propstest {

// A properties file of its own, with its own descriptor and no window
// until one is asked for.
class PropsFile : public CPropsDoc {
 public:
  PropsFile() {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  bool BorrowFileRef() override { return false; }
};

// The log record the file holds, or null.
inline std::unique_ptr<CLogList> ReadLog(CPropsDoc& doc, plat::OSType type, long id) {
  auto log = std::make_unique<CLogList>();
  log->SetResType(type);
  log->SetResID(id);
  if (!doc.Read1Object(log.get())) return nullptr;
  return log;
}

}  // namespace propstest
