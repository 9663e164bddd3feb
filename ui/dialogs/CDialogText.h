#pragma once
// The edit field of dialogs: a text pane with a required flag, a maximum
// length (in characters) and validation as it gives up the target, a frame
// border, and three display states: editable, static and disabled. The
// keys that belong to the dialog (Tab, Return, Enter, Escape) go to it.
// Invalid text is reported with alert 129 (a message of STR# 133 as ^0)
// and the field keeps or takes the target with its text selected.

#include <string_view>

#include "ui/dialogs/CDialog.h"
#include "ui/text/CEditText.h"

// A dialog field was typed into while its typing can go on; the
// information points at its 16-bit view id.
constexpr long kDialogTextTyped = FourCC("DIA0");
constexpr short kFieldAlertID = 129;
constexpr short kFieldMessagesID = 133;
// Messages of STR# 133.
enum : short {
  kMsgRequired = 1,
  kMsgTooLong = 2,
  kMsgNotANumber = 3,  // a whole number
  kMsgNotInRange = 4,
  kMsgNotADecimal = 5,  // a number with decimals
  kMsgDecimalNotInRange = 6,
  kMsgNotAnAmount = 7,  // money
  kMsgAmountNotInRange = 8,
};

// The dialog parameters ^0 to ^3 of the next alert; each call keeps the others.
void SetDialogParam(int index, std::string_view text);

class CDialogText : public CEditText, public CValidatedField {
 public:
  static constexpr unsigned long kRequired = 1;
  static constexpr unsigned long kValidateOnExit = 2;
  static constexpr long kNoLimit = 2147483647;

  CDialogText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
              SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll, bool required,
              long maxLength, bool validateOnExit, bool singleLine);
  // Never validates while it goes.
  ~CDialogText() override;

  void* GetBasedOn(short classId) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  // Keeps the target when leaving it with invalid text.
  bool BecomeGopher(bool become) override;
  // Also needs something to show in, or a panorama that can scroll to it.
  bool CanBeGopher() override;
  void SetEnabled(bool enable) override;
  // Draws only while enabled.
  void Draw(Rect* area) override;

  virtual void SetConstraints(bool required, long maxLength);
  virtual void SetEditable(bool editable);
  // Cut at 255 bytes on a character boundary.
  virtual void GetTextString(unsigned char* str);
  bool Validate() override;
  virtual void ReportInvalidText(short index);
  virtual void MakeBorder();
  virtual void SetStatic(bool isStatic);
  virtual void DoSetEnabled(bool enable);
  virtual void DoSetEditable(bool editable);
  // A money field shows its value as a title while locked; plain fields
  // have nothing to do.
  virtual void SetAsTitle(bool /*asTitle*/) {}

  unsigned long GetFieldFlags() const { return fieldFlags; }
  long GetMaxLength() const { return maxLength; }

 protected:
  unsigned long fieldFlags = kValidateOnExit;
  long maxLength = kNoLimit;
};
