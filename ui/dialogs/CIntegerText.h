#pragma once
// A dialog field holding a whole number within a range, with a value for
// an empty field that is not required.

#include "ui/dialogs/CDialogText.h"

class CIntegerText : public CDialogText {
 public:
  CIntegerText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
               SizingOption hSizing, SizingOption vSizing, short lineWidth, bool ignored, bool required,
               long maxLength, long min, long max, long defaultValue, bool rangeSpecified);
  ~CIntegerText() override = default;

  void* GetBasedOn(short classId) override;
  // Message 3 without a range, 4 (^1 minimum, ^2 maximum) with one.
  bool Validate() override;

  virtual void SpecifyRange(long min, long max);
  // Also makes the field not required: an empty field takes this value.
  virtual void SpecifyDefaultValue(long value);
  // An invalid value is reported and the text before it comes back.
  virtual void SetIntValue(long value);
  // Meaningful once the text is valid.
  virtual long GetIntValue();
  // Digits with an optional leading sign, nothing else; the value is
  // written only when the text converts.
  virtual void ConvertToInteger(long* value, bool* ok);

  long GetMinimum() const { return minimum; }
  long GetMaximum() const { return maximum; }

 protected:
  long minimum = -2147483647L - 1;
  long maximum = 2147483647L;
  long defaultValue = 0;
  bool rangeSpecified = false;
};
