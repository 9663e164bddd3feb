/*
 * Lays out one memo for printing, entirely within the constructor. The title is set first, a
 * helper adds the customer's rows, and the memo's own rows follow in the order they appear on
 * paper. Each text is converted to a standard string as its row is made, and several labels come
 * from the same string list the memo pane uses. FinishedFields is called last, after every row is
 * in place.
 */
#include "contacts/window/CMemoPrintDoc.h"

#include <string>

#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CMemoInfoPane.h"
#include "layout/records/CDisplayPane.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/CTitlePane.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "util/dates/DateText.h"

namespace memo_print {

// Widths before scaling.
constexpr long kMemoLabelWidth = 140;
constexpr long kMemoCodeWidth = 100;
constexpr long kMemoTitleGap = 1;
// Bold and underlined.
constexpr short kMemoTitleStyle = 5;

// Labels of the customer field names (STR# 2008).
enum : short {
  kMemoCompanyLabel = 1,
  kMemoCodeLabel = 2,
  kMemoContactLabel = 3,
};

std::string MemoText(const CString& s) { return StdString(s); }

std::string MemoDateAndTime(long long when) {
  return GetMyDateString(when, PrefDateFormat()) + " " + MyLongTimeString(when, false);
}

// The customer's rows every record print-out of one of its addresses
// starts with: the company with its code, and the contact.
void DisplayMemoCustFields(CDisplayEntityPane* pane, long labelWidth, CCustomer* customer, long addressID) {
  // Addresses count from 1, so an index below 1 means the customer has no address with this id.
  // The contact row is still printed then, with its label and a blank text.
  const long index = customer->GetAddrIndexByID(addressID);
  pane->DisplayLabelField(labelWidth, kDisplayLabelList, kMemoCompanyLabel, MemoText(customer->GetName()), false, false, 0,
                          true);
  pane->DisplayLabelField(labelWidth, kDisplayLabelList, kMemoCodeLabel, MemoText(customer->GetCode()), false, true,
                          kMemoCodeWidth, false);
  pane->DisplayLabelField(labelWidth, kDisplayLabelList, kMemoContactLabel,
                          index > 0 ? MemoText(customer->GetWholeContact(index)) : std::string(), false, false, 0, true);
}

}  // namespace memo_print

using namespace memo_print;

CMemoPrintDoc::CMemoPrintDoc(CPrinter* printer, CMemo* memo, CCustomer* customer) : CPrintDisplayDoc(printer) {
  SetTitleRow(kMemoPrintTitleList, kMemoPrintTitleIndex);
  CDisplayEntityPane* pane = GetDisplayPane();
  DisplayMemoCustFields(pane, kMemoLabelWidth, customer, memo->GetAddressID());
  // A memo has one date, and only its label tells whether it is the date it was done or the date
  // it is open for.
  pane->DisplayLabelField(kMemoLabelWidth, kMemoTextsList, memo->GetDone() ? kMemoDoneDateLabel : kMemoOpenDateLabel,
                          MemoDateAndTime(memo->GetDate()), false, false, 0, true);
  // The created date is printed only if the user's switch for it is on; without preferences the
  // row is left out.
  if (gUserPrefs && gUserPrefs->GetPrefAttr(kMemoPrefWord, kMemoCreatedMask))
    pane->DisplayLabelField(kMemoLabelWidth, kMemoCreatedLabelList, kMemoCreatedLabelIndex,
                            MemoDateAndTime(memo->GetCreated()), false, false, 0, true);
  pane->DisplayLabelSalesperson(kMemoLabelWidth, long(memo->GetSalesmanNum()));
  if (memo->GetCallSheet()) {
    // The pane's order: the objectives on the left under their title, the
    // results on the right under theirs.
    CDisplayRow* titles = pane->NewRow(kDisplayRowHeight);
    titles->NewTitlePane(0, true, 0, kMemoTitleStyle, kAlignLeft, 0, 0)
        ->SetString(plat::IndString(kMemoTextsList, kMemoObjectivesTitleText).c_str());
    titles->NewGap(kMemoTitleGap, false);
    titles->NewTitlePane(0, true, 0, kMemoTitleStyle, kAlignLeft, 0, 0)
        ->SetString(plat::IndString(kMemoTextsList, kMemoResultsTitleText).c_str());
    const std::string objectives = MemoText(memo->GetObjectives());
    const std::string results = MemoText(memo->GetNotes());
    pane->DisplayLabelNotes(objectives, false);
    // The gap goes into the row the objectives have just made, so it must be added before the
    // results, which follow in that same row.
    pane->GetLastRow()->NewGap(kMemoTitleGap, false);
    pane->DisplayLabelNotes(results, true);
  } else {
    // A plain memo prints its notes without a title and leaves its objectives out.
    pane->DisplayLabelNotes(MemoText(memo->GetNotes()), false);
  }
  FinishedFields();
}
