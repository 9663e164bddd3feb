#pragma once
// The office's colour labels, which the shared properties document keeps
// far above the menus: it implements this and sets gOfficeLabels to itself
// while it is open. Null until then; tests install their own.

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"

class OfficeLabels {
 public:
  virtual ~OfficeLabels() = default;
  virtual short GetNumLabels() = 0;
  // Labels count from 1.
  virtual void GetLabelColourByIndex(short index, RGBColor* colour) = 0;
  virtual CString GetLabelNameByIndex(short index) = 0;
};

extern OfficeLabels* gOfficeLabels;
