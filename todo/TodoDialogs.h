#pragma once
// The to-do file's two dialogs: what other users may do with a file
// (CTodoAccessDialog) and a calendar banner's details (CBannerInfo), and
// the to-do service that runs them for the to-do records.

#include "todo/records/TodoService.h"
#include "ui/dialogs/CDLOGExtraDir.h"

class CBanner;
class CColourSample;
class CDateMgr;
class CIntegerText;

constexpr short kTodoAccessDialog = 1125;
constexpr short kBannerDialog = 1400;
constexpr short kBannerDialogTitle = 51;

// The dialog's check box `item` is on with `checked` and disabled without
// `enabled`.
void SetCheckState(CDLOGExtraDir* dialog, short item, bool checked, bool enabled);

class CTodoAccessDialog : public CDLOGExtraDir {
 public:
  static constexpr short kMessageItem = 3;
  static constexpr short kDetailsItem = 4;
  static constexpr short kAddChangeItem = 5;
  static constexpr short kDeleteItem = 6;

  // The owner may change the boxes; another user sees them disabled, told
  // whose file it is, and has no Cancel.
  CTodoAccessDialog(CTodoDoc* doc, bool owner, unsigned long bits);
  // The bits of the boxes that are on.
  unsigned long GetBits();
};

class CBannerInfo : public CDLOGExtraDir {
 public:
  static constexpr short kNameItem = 3;
  static constexpr short kDateItem = 4;
  static constexpr short kDaysItem = 5;
  static constexpr short kColourLabelItem = 8;
  // The colour sample's size and place beside the label, unscaled.
  static constexpr long kSampleWidth = 50;
  static constexpr long kSampleHeight = 14;
  static constexpr long kSampleGap = 16;
  static constexpr long kSampleRaise = 2;

  // Filled from the banner, which it never owns.
  explicit CBannerInfo(CBanner* banner);
  // Runs the dialog; confirmed, the banner takes the name, days, first day
  // and colour and is marked changed. True when confirmed; any other end
  // changes nothing.
  bool Go();
  // Help (1998) opens the banner's help topic.
  void DoCommand(long command) override;

  CDateMgr* GetDateField() const { return dateField; }
  CIntegerText* GetDaysField() const { return daysField; }
  // Null without colour.
  CColourSample* GetSample() const { return sample; }

 private:
  CBanner* banner;                 // not owned
  CDateMgr* dateField = nullptr;   // a pane of the window
  CIntegerText* daysField = nullptr;
  CColourSample* sample = nullptr;
};

// The to-do windows' answers to the to-do records: the two dialogs. The
// sticky notes and warning palettes come with their windows; until then no
// note is made and no palette is open.
class CTodoDialogs : public CTodoService {
 public:
  CBaseDoc* MakeStickyDoc(CTodoDoc* doc, CTodo* todo) override;
  void CloseWarningPalette(CTodo* todo, bool keepDuePalette) override;
  bool AskAccessStates(CTodoDoc* doc, bool owner, unsigned long* bits) override;
  bool EditBanner(CBanner* banner) override;
  // No view of a to-do file is made yet: there is none to tell.
  void TodoChanged(CTodoDoc* doc, CTodo* todo) override;
};
