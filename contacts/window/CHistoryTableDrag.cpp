// What leaves the history table by drag and clipboard: hot links to the
// selected records, and for a quote or invoice the text an export
// translator makes of it when one serves drags.

#include <memory>
#include <string>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustInfoPane.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "contacts/window/CHistoryTable.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/CFileLink.h"
#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "mail/records/CEMail.h"
#include "quotes/records/CQuoteHeader.h"
#include "store/stream/CDBStream.h"
#include "util/services/StandardDialogService.h"

namespace hist_drag {

// The alert of a record that has no place in the file yet.
constexpr short kGeneralAlerts = 2002;
// The index of an alert text within list 2002, not a list of its own.
constexpr short kNotStoredAlert = 10;
constexpr short kGuffQuote = 1031;
constexpr short kGuffInvoice = 1030;
constexpr short kGuffMemo = 1033;
constexpr short kGuffLink = 1012;
constexpr short kGuffEMail = 154;

// Set through SetHistDragTextSource and not deleted here. While it is null,
// FindDragExportProcessCmd answers 0, so a drag of a quote or invoice offers links but no text.
HistDragTextSource* gDragTextSource = nullptr;

// The record's hot link in its clipboard form.
void WriteHotLink(CDBResObject* record, CCustomer* customer, CDBStream* stream) {
  // The file and sub id come from the customer, because a quote, invoice, memo or message is found
  // through the customer's file. A linked document ignores both and writes the file spec of its
  // own record.
  FileRef file{};
  long sub = 0;
  customer->GetFileSpec(&file, &sub);
  switch (record->GetBlockStart()) {
    case kHistKindQuote:
    case kHistKindInvoice: {
      auto* header = static_cast<CQuoteHeader*>(record);
      CQuoteHotLink link;
      link.SetFileSpec(&file, sub);
      link.SetHotLinkName(header->GetName(), 0);
      // Quotes and invoices share the class CQuoteHeader, so the block start is what tells them
      // apart: the first argument is true for a quote and false for an invoice.
      link.SetSourceObj(record->GetBlockStart() == kHistKindQuote, header->GetDBElementID(), 0);
      link.GetClipData(stream);
      break;
    }
    case kHistKindMemo: {
      auto* memo = static_cast<CMemo*>(record);
      CMemoHotLink link;
      link.SetFileSpec(&file, sub);
      link.SetHotLinkName(memo->GetSubject(1, 1), 0);
      link.SetSourceID(memo->GetDBElementID());
      link.GetClipData(stream);
      break;
    }
    case kHistKindEMail: {
      auto* mail = static_cast<CEMail*>(record);
      CEMailHotLink link;
      link.SetFileSpec(&file, sub);
      link.SetEMail(mail->GetExternalID(), mail->GetExternalApp(), mail->GetSubject());
      link.GetClipData(stream);
      break;
    }
    case kHistKindLink: {
      plat::FSSpec spec{};
      static_cast<CFileLink*>(record)->GetFileSpec(&spec);
      CFileExternalHotLink link;
      link.SetFileSpec(&spec);
      link.GetClipData(stream);
      break;
    }
    // A record of another kind writes nothing, and GetCloners goes on with the next selected row.
    default: break;
  }
}

}  // namespace hist_drag

using namespace hist_drag;

long gTxDragApp = 0;

HistDragTextSource* GetHistDragTextSource() { return gDragTextSource; }

void SetHistDragTextSource(HistDragTextSource* source) { gDragTextSource = source; }

long FindDragExportProcessCmd(short kind) {
  return gDragTextSource ? gDragTextSource->FindDragExportProcessCmd(kind) : 0;
}

// Takes the name and icon for the drag from the selected row's record. With no selection or an
// unknown kind it returns false and leaves both outputs as they were.
bool CHistoryTable::GetDragClipGuff(CString& text, short* iconID) {
  CHistObject* hist = SelectedHistRow();
  if (!hist) return false;
  CDBResObject* record = hist->GetRecord();
  switch (record->GetBlockStart()) {
    case kHistKindQuote:
      *iconID = kGuffQuote;
      text = static_cast<CQuoteHeader*>(record)->GetName();
      break;
    case kHistKindInvoice:
      *iconID = kGuffInvoice;
      text = static_cast<CQuoteHeader*>(record)->GetName();
      break;
    case kHistKindMemo:
      *iconID = kGuffMemo;
      text = static_cast<CMemo*>(record)->GetSubject(0, 1);
      break;
    case kHistKindLink:
      *iconID = kGuffLink;
      text = static_cast<CFileLink*>(record)->GetLastFileName();
      break;
    case kHistKindEMail:
      *iconID = kGuffEMail;
      text = static_cast<CEMail*>(record)->GetSubject();
      break;
    default: return false;
  }
  return true;
}

CDragAllOver* CHistoryTable::MakeDragTask(Point /*where*/, long when) {
  // The task's GetCloners reads this command later, so it is cleared before the row is looked at.
  // Otherwise the command of an earlier drag would still be set for a row that has no translator.
  gTxDragApp = 0;
  auto task = std::make_unique<CDragCats_CHistoryTable>(when, dynamic_cast<CWindow*>(GetWindow()), dragOptions,
                                                        OSType(dragClipType), this);
  if (CHistObject* hist = SelectedHistRow()) {
    const unsigned short kind = hist->GetRecord()->GetBlockStart();
    if (kind == kHistKindQuote || kind == kHistKindInvoice) {
      // The numbers are the translators' kinds, not the block starts: a quote asks for 2, an
      // invoice for 1. An answer of 0 leaves TEXT out of the offered types, so the row can still
      // be dragged as a link.
      if (const long command = FindDragExportProcessCmd(kind == kHistKindQuote ? 2 : 1)) {
        gTxDragApp = command;
        task->AddClipType(FourCC("TEXT"));
      }
    }
  }
  // Ownership passes to the caller here; until then the unique_ptr frees the task if a call
  // throws.
  return task.release();
}

// Writes one hot link after another into a single stream, in the order of the selection. The
// caller owns the stream; null means there is nothing to give.
CDBStream* CHistoryTable::GetCloners(Point /*where*/) {
  CCustInfo* doc = GetDocument();
  CCustomer* customer = page ? page->GetCustObject() : nullptr;
  if (!doc || !customer || !doc->GetFileRequired()) return nullptr;
  // Entries still in the current pane's fields go into the records first, since the names and
  // subjects written below are read from the records.
  if (CCustInfoPane* pane = page->GetCurrentPane()) pane->CollectData();
  std::unique_ptr<CDBStream> stream(new CDBStream(kStreamVersion));
  TableCell cell{};
  for (bool more = FirstSelected(&cell); more; more = NextSelected(&cell)) {
    auto* hist = dynamic_cast<CHistObject*>(GetRowsObject(cell.v));
    CDBResObject* record = hist ? hist->GetRecord() : nullptr;
    if (!record) continue;
    // A link to a record must find it in the file.
    if (record->GetResID() == 0) {
      if (CStandardDialogService* dialogs = StandardDialogService())
        dialogs->AlertDialogString(kGeneralAlerts, kNotStoredAlert);
      // One unstored record gives up the whole stream, with the links already written for earlier
      // rows.
      return nullptr;
    }
    WriteHotLink(record, customer, stream.get());
  }
  return stream.release();
}

// Makes the text only when the TEXT flavour is asked for, with the command MakeDragTask left in
// gTxDragApp. Other flavours go to the base class.
CDBStream* CDragCats_CHistoryTable::GetCloners(OSType flavour) {
  if (flavour != FourCC("TEXT")) return CDragCats_CDragTable::GetCloners(flavour);
  CHistObject* hist = histTable->SelectedHistRow();
  HistDragTextSource* source = GetHistDragTextSource();
  if (!hist || !gTxDragApp || !source) return nullptr;
  CDBResObject* record = hist->GetRecord();
  const unsigned short kind = record->GetBlockStart();
  // The selection is read again here, after the command was chosen, so the kind is checked again
  // before the record goes to the translator as a header.
  if (kind != kHistKindQuote && kind != kHistKindInvoice) return nullptr;
  bool pickingShown = false;
  if (CCustHistory* page = histTable->GetHistPane())
    if (auto* invoicePane = dynamic_cast<CCustInvoiceDisplay*>(page->GetCurrentPane()))
      pickingShown = invoicePane->GetPickingArea() && invoicePane->GetPickingArea()->ReallyVisible();
  const std::string text = source->MakeDragText(gTxDragApp, record, pickingShown);
  // No text gives null rather than an empty stream.
  if (text.empty()) return nullptr;
  return new CDBStream(text.data(), long(text.size()));
}
