#pragma once
// The storage behind a descriptor. Private to platform/appleevents.

#include <vector>

#include "platform/appleevents/AEDesc.h"

namespace plat {

struct AEDescItem {
  AEKeyword keyword = 0;  // 0 for list items
  AEDesc desc;            // owned
};

struct AEDescData {
  enum class Shape { flat, list, record, event };

  explicit AEDescData(Shape s) : shape(s) {}
  AEDescData(const AEDescData&) = delete;
  AEDescData& operator=(const AEDescData&) = delete;
  ~AEDescData();

  Shape shape = Shape::flat;
  std::vector<char> bytes;              // flat data
  std::vector<AEDescItem> items;        // list items, record fields, event parameters
  std::vector<AEDescItem> attributes;   // events only
  std::vector<AEKeyword> readParams;    // events only: parameters a handler has asked for
};

bool IsStructured(const AEDesc& d);
bool IsKeyed(const AEDesc& d);  // a record, a record-shaped descriptor or an event
AEDescItem* FindItem(std::vector<AEDescItem>& items, AEKeyword keyword);
const AEDescItem* FindItem(const std::vector<AEDescItem>& items, AEKeyword keyword);
// Replaces the value under the keyword, or appends it; takes ownership of `value`.
void PutItem(std::vector<AEDescItem>& items, AEKeyword keyword, AEDesc value);
// A deep copy; the copy starts with no parameters marked as read.
AEDesc CopyDesc(const AEDesc& d);
// Copies coerced data out to a caller's buffer, as the Ptr readers do.
OSErr CopyOut(const AEDesc& d, DescType desiredType, DescType* typeCode, void* data, Size maximumSize,
              Size* actualSize);

}  // namespace plat
