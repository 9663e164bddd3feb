#pragma once
// A one-character field for choices such as a delimiter. Whatever key is
// typed becomes its character; Tab and Return are shown by name.

#include "platform/types.h"
#include "ui/dialogs/CDialogTextFix.h"

constexpr short kKeyNamesID = 2040;

class CSingleCharFld : public CDialogTextFix {
 public:
  CSingleCharFld(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                 SizingOption hSizing, SizingOption vSizing);
  ~CSingleCharFld() override = default;

  void* GetBasedOn(short classId) override;
  // Return, Enter, Escape and the arrows go to the supervisor.
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  // Selects the whole text; no caret.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // Copy only: the character cannot be cut, pasted or cleared.
  void UpdateMenus() override;

  // `c` is a character (a Unicode code point), held as its UTF-8 bytes.
  void TypeSingleChar(plat::UInt32 c);
  void SetSingleChar(plat::UInt32 c) { TypeSingleChar(c); }
  // The character; 9 and 13 for the names of Tab and Return; 0 otherwise.
  plat::UInt32 GetChar();
};
