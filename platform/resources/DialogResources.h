#pragma once
// Dialog layouts: a window record ("DLOG") and its item list ("DITL"), in
// the JSON form the alert layouts use.
//
//   DLOG data: { "bounds": [top, left, bottom, right], "kind": 4,
//                "visible": false, "closeBox": true, "refCon": 0,
//                "items": <DITL id>, "title": "..." }
//     ("kind", "visible", "closeBox", "refCon" and "title" are optional:
//      0, false, false, 0 and empty).
//   DITL data: { "items": [ { "kind": "button", "rect": [t, l, b, r],
//                "text": "...", "disabled": false }, ... ] }
//     An item's kind is a name ("button" 4, "checkbox" 5, "radio" 6,
//     "control" 7, "text" 8, "edit" 16, "icon" 32, "picture" 64, "user" 0)
//     or, as "type", the number itself (0 to 127; types that no builder
//     knows make nothing). An empty list has no items. Texts are cut to 255 bytes on a
//     character boundary, as the length-prefixed titles they become.
// Items are numbered from 1 in list order.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/types.h"

namespace plat {

// Item types as the dialog builders test them.
enum DialogItemType : UInt8 {
  kUserItem = 0,
  kPushButtonItem = 4,
  kCheckBoxItem = 5,
  kRadioButtonItem = 6,
  kControlItem = 7,
  kStaticTextItem = 8,
  kEditTextItem = 16,
  kIconItem = 32,
  kPictureItem = 64,
};

struct DialogTemplate {
  Rect bounds;  // the content rectangle
  SInt16 procID = 0;
  bool visible = false;
  bool goAwayFlag = false;
  SInt32 refCon = 0;
  SInt16 itemsID = 0;
  std::string title;
};

struct DialogItem {
  UInt8 type = kUserItem;  // without the disabled flag
  bool disabled = false;
  Rect rect;
  std::string text;
};

// Answer noErr, resNotFound when the resource is missing, or paramErr when
// it is malformed (nothing is filled in then).
OSErr GetDialogTemplate(SInt16 id, DialogTemplate* out);
OSErr GetDialogItems(SInt16 id, std::vector<DialogItem>* out);

// A rectangle written as [top, left, bottom, right] of 16-bit numbers, not
// upside down; false leaves `r` as it was.
bool ReadResourceRect(const nlohmann::json& j, Rect* r);

}  // namespace plat
