#pragma once
// Times in the contact records' stored forms: whole 8-byte seconds from the
// layout that widened them, the older 4-byte unsigned form before it.

#include "store/stream/CDBStream.h"

inline void LoadRecordTime(CDBStream* stream, long long* time, long longTimesFrom) {
  if (stream->GetVersionNum() >= longTimesFrom)
    stream->LoadTime(time);
  else
    stream->LoadOldTime(time);
}
