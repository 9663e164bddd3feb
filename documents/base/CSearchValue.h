#pragma once
// One cell of a report or find: the two filter codes that say which data it
// wants, and the value a record fills into it. The reports' own cells
// derive from it.

#include <string>

#include "framework/core/Toolbox.h"

class CSearchValue {
 public:
  virtual ~CSearchValue() = default;
  // Code 0 names the kind of data ("1DLk" linked documents), code 1 the field.
  virtual OSType GetFilter(short which) = 0;
  virtual void SetTextValue(const char* text) = 0;
  // Seconds since 1904, 64-bit.
  virtual void SetDateValue(long long date) = 0;
};
