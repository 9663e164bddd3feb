#pragma once
// The calls the caller-ID monitor noticed, newest first in the user's
// caller list (CUserPrefs). An entry's 404 bytes, numbers big-endian:
//   0   64  number, length-prefixed (at most 63 bytes)
//   64  2   kind: 1 a contact's, 2 unknown, 3 withheld, 4 unavailable, 5 too short
//   66  256 text, length-prefixed (at most 255 bytes)
//   322 2   actions: 1 contact made, 2 called back, 4 memo added, 8 window shown
//   324 4   time, seconds since 1904
//   328 68  the customer's file (the old file reference record)
//   396 4   record id
//   400 4   address id

#include <cstdint>
#include <string>

#include "prefs/CUserPrefs.h"
#include "util/files/FileRef.h"

enum : short {
  kCallContact = 1,
  kCallUnknown = 2,
  kCallWithheld = 3,
  kCallUnavailable = 4,
  kCallShort = 5,
};
enum : short {
  kCallActionContactMade = 1,
  kCallActionCalledBack = 2,
  kCallActionMemoAdded = 4,
  kCallActionWindowShown = 8,
};

struct CallerCall {
  std::string number;
  short kind = 0;
  std::string text;
  short actions = 0;
  std::uint32_t time = 0;
  FileRef file;
  std::int32_t recordId = 0;
  std::int32_t addressId = 0;
};

// Texts from outside are made valid UTF-8 and cut on a character boundary.
CallerLogEntry EncodeCallerCall(const CallerCall& call);
CallerCall DecodeCallerCall(const CallerLogEntry& entry);
