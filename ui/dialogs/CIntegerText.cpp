/*
 * Turns the field's text into a whole number and checks it against a range. ConvertToInteger does
 * the parsing; Validate adds the base class checks and the bounds, and GetIntValue returns
 * whatever the parse left. SetIntValue goes the other way and relies on Validate to accept or
 * refuse the new text.
 */
#include "ui/dialogs/CIntegerText.h"

#include <cstdint>
#include <string>

#include "platform/memory/Memory.h"
#include "ui/controls/ControlClassIds.h"

namespace {

constexpr long kLongMin = -2147483647L - 1;
constexpr long kLongMax = 2147483647L;

}  // namespace

CIntegerText::CIntegerText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                           SizingOption hSizing, SizingOption vSizing, short lineWidth, bool /*ignored*/,
                           bool required, long maxLength, long min, long max, long defaultValue, bool rangeSpecified)
    : CDialogText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, lineWidth, false, false, required,
                  maxLength, true, true),
      minimum(min),
      maximum(max),
      defaultValue(defaultValue),
      rangeSpecified(rangeSpecified) {}

void* CIntegerText::GetBasedOn(short classId) {
  return classId == kClassCIntegerText ? this : CDialogText::GetBasedOn(classId);
}

void CIntegerText::SpecifyRange(long min, long max) {
  minimum = min;
  maximum = max;
  // The full span of kLongMin to kLongMax counts as no range, so a failure is then reported as not
  // a number instead of quoting the bounds.
  rangeSpecified = !(min == kLongMin && max == kLongMax);
}

void CIntegerText::SpecifyDefaultValue(long value) {
  defaultValue = value;
  fieldFlags &= ~kRequired;
}

void CIntegerText::ConvertToInteger(long* value, bool* ok) {
  Str255 text;
  GetTextString(text);
  const int length = text[0];
  // An empty field yields the default even when it is required; only ok tells the two cases apart.
  if (length == 0) {
    *ok = !(fieldFlags & kRequired);
    *value = defaultValue;
    return;
  }
  *ok = false;
  int at = 1;
  bool negative = false;
  if (text[1] == '-' || text[1] == '+') {
    negative = text[1] == '-';
    at = 2;
  }
  // A sign with no digit after it is refused.
  if (at > length) return;
  // Accumulated wider than the result, so no text above the range can wrap
  // round into it; more digits than that are refused as they come.
  constexpr std::int64_t kLimit = 2147483648LL;
  std::int64_t n = 0;
  for (; at <= length; ++at) {
    const unsigned char c = text[at];
    if (c < '0' || c > '9') return;
    n = n * 10 + (c - '0');
    if (n > kLimit) return;
  }
  // 2147483648 passes only with a minus sign, as kLongMin.
  if (n > kLongMax && !(negative && n == kLimit)) return;
  *ok = true;
  *value = long(negative ? -n : n);
}

bool CIntegerText::Validate() {
  if (!CDialogText::Validate()) return false;
  long value = 0;
  bool ok = false;
  ConvertToInteger(&value, &ok);
  // The default of an empty field has to lie within the range too.
  if (ok && value >= minimum && value <= maximum) return true;
  if (!rangeSpecified) {
    ReportInvalidText(kMsgNotANumber);
  } else {
    SetDialogParam(1, std::to_string(minimum));
    SetDialogParam(2, std::to_string(maximum));
    ReportInvalidText(kMsgNotInRange);
  }
  return false;
}

void CIntegerText::SetIntValue(long value) {
  Handle h = GetTextHandle();
  // A copy taken before SetTextPtr replaces the text, so that it can be put back.
  const std::string before = h && *h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
  const std::string now = std::to_string(value);
  SetTextPtr(now.data(), long(now.size()));
  if (!Validate()) SetTextPtr(before.data(), long(before.size()));
}

long CIntegerText::GetIntValue() {
  long value = 0;
  bool ok = false;
  // Text that does not convert gives 0.
  ConvertToInteger(&value, &ok);
  return value;
}
