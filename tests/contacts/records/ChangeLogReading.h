#pragma once
// The office change log as the tests compare it: one text per entry,
// "kind first/second customer: object", read from the properties file.

#include <string>
#include <vector>

#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/office/CPropsDoc.h"

inline std::vector<std::string> LoggedChanges(CPropsDoc* props) {
  std::vector<std::string> out;
  CLogList log;
  log.SetResType(FourCC("logC"));
  log.SetResID(1);
  if (!props->Read1Object(&log)) return out;
  for (long i = 1; i <= log.GetNumRecords(); ++i) {
    CLogRecord* r = log.NthRecord(i);
    out.push_back(std::to_string(r->kind) + " " + std::to_string(r->change.first) + "/" +
                  std::to_string(r->change.second) + " " + static_cast<const char*>(r->text1) + ": " +
                  static_cast<const char*>(r->text2));
  }
  return out;
}
