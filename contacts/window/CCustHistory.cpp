/*
 * Keeps one sorted list of a customer's quotes, invoices, memos, e-mails and linked documents, and
 * shows the selected one in the pane for its kind. BuildDisplayList passes each record through
 * ShouldAdd, gives it a CHistObject row and has SortObjects order the rows. SetObject changes the
 * shown record, and with it the pane, the list's size and the menus. ProviderChanged brings in
 * notices from the customer's lists, the rows, the table and the shown record. The flags `built`,
 * `busy` and `showing` keep notices that come too early, or from the page's own work, from being
 * acted on.
 */
#include "contacts/window/CCustHistory.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustInfoPane.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "contacts/window/CHistoryTable.h"
#include "contacts/window/CMemoInfoPane.h"
#include "contacts/window/CTemplQuote.h"
#include "documents/links/CFileLink.h"
#include "documents/links/CLinkDocsInfo.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/tables/CTable.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CToggleWind.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"
#include "util/text/Collation.h"

namespace cust_history {

// Privileges of other users' and nobody's e-mails.
constexpr long kPrivOthersEMails = 5001;
constexpr long kPrivNobodysEMails = 5002;

// Unscaled layout of the page.
constexpr long kSwitcherH = 200;
constexpr long kSwitcherV = 24;
constexpr long kSwitcherHeight = 48;
constexpr short kSwitcherLabel = 3;
constexpr short kSwitcherExtraList = 2071;
constexpr short kSwitcherExtraItem = 7;
constexpr long kPaneTop = 79;
constexpr long kPaneHeightLess = 78;
constexpr long kFullWidthLess = 34;
constexpr long kFullHeightLess = 30;
// The list's size while a quote or an invoice has its pane open. Other panes may widen it again
// but keep this height, see ResizeListField.
constexpr long kSmallWidth = 190;
constexpr long kSmallHeight = 52;

// Broadcast when dates and numbers are to be drawn anew.
constexpr long kRedrawNotice = 2006;

// A whole day less a second: the filter's to-date is the start of its
// last day.
constexpr long long kDayLessASecond = 86'399;

CPropsDoc* Props() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// Without a properties document there are no privileges to ask, and everything may be seen.
bool CanSee(long id) {
  CPropsDoc* props = Props();
  return !props || props->Privileges()->CanSee(id, false);
}

// A kind without a history privilege is no history kind. The bodies of quotes and invoices fall
// out here, as HistPrivilegeOf knows only their headers.
bool IsHistKind(unsigned short kind) { return HistPrivilegeOf(kind) != 0; }

// Each line of a text, without its line end.
template <class Fn>
void ForEachLine(const CString& text, Fn fn) {
  // `fn` answers true to stop the walk. Empty lines are passed over, so a two-character line end
  // does no harm: in "a\r\nb" the walk takes "a" from 0 to 1, finds nothing between 2 and 2, then
  // takes "b" from 3 to 4 and ends with start at 5.
  const std::string all(static_cast<const char*>(text), std::size_t(text.length()));
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string::npos) end = all.size();
    if (end > start && fn(all.substr(start, end - start))) return;
    start = end + 1;
  }
}

// What a record is sorted by, its name the record's own text (no copy):
// a sort reads it for every row.
struct SortFields {
  bool done = false;
  long long date = 0;
  const CString* name = nullptr;
};

// The record's kind decides the cast, so GetBlockStart has to agree with the object's class. A
// null record and an unknown kind both give the defaults: open, date 0, no name.
SortFields SortFieldsOf(CDBResObject* object) {
  SortFields fields;
  if (!object) return fields;
  switch (object->GetBlockStart()) {
    case kHistKindQuote: {
      auto* quote = static_cast<CQuoteHeader*>(object);
      fields.done = !quote->GetStillActive();
      fields.date = quote->GetDueDate();
      fields.name = &quote->GetName();
      break;
    }
    case kHistKindInvoice: {
      auto* invoice = static_cast<CInvoiceHeader*>(object);
      long long paid = 0, due = 0;
      // An invoice is finished only when it is both fully paid and completed. Until it is paid it
      // sorts by the date its payment is due, afterwards by its start date, so a paid invoice that
      // is not completed still stands among the open work, but by its start date.
      const bool allPaid = invoice->GetPaid(&paid, &due);
      fields.done = allPaid && invoice->GetCompleted();
      fields.date = allPaid ? invoice->GetStartDate() : due;
      fields.name = &invoice->GetName();
      break;
    }
    case kHistKindMemo: {
      auto* memo = static_cast<CMemo*>(object);
      fields.done = memo->GetDone() != 0;
      fields.date = memo->GetDate();
      fields.name = &memo->GetNotes();
      break;
    }
    case kHistKindLink: {
      auto* link = static_cast<CFileLink*>(object);
      // A linked document has nothing left to do, so links stand with the finished work, newest
      // first.
      fields.done = true;
      fields.date = static_cast<long long>(link->GetLastFileCreateDate());
      fields.name = &link->GetLastFileName();
      break;
    }
    case kHistKindEMail: {
      auto* mail = static_cast<CEMail*>(object);
      // Only a received e-mail that is still unread counts as open work. One without the received
      // action counts as finished whether it was read or not.
      fields.done = mail->GetRead() || !mail->HasAction(kEMailReceived);
      fields.date = mail->GetSentDate();
      fields.name = &mail->GetSubject();
      break;
    }
    default: break;
  }
  return fields;
}

// The view points into the record's own text, so it holds only while the record stands unchanged.
// No name and a null text both give an empty view.
std::string_view NameOf(const SortFields& fields) {
  const char* name = fields.name ? static_cast<const char*>(*fields.name) : nullptr;
  return name ? std::string_view(name) : std::string_view();
}

// A row's done flag and date made into bits that order as
// CompareHistSortKeys does (open work first and oldest first, finished
// work newest first), and its place in the list before the sort.
struct RowKey {
  std::uint64_t word[2] = {};
  std::uint32_t place = 0;
  std::uint32_t name = 0;  // within a run of equal words: its decoded name
};

RowKey MakeRowKey(const SortFields& fields, std::uint32_t place) {
  RowKey key;
  key.word[0] = fields.done ? 1 : 0;
  // Turning the sign bit over makes signed dates compare rightly as unsigned ones: -1 becomes
  // 0x7FFF...FF, 0 becomes 0x8000...00 and 1 becomes 0x8000...01. For finished work all bits are
  // turned over as well, which reverses the order: 1 becomes 0x7FFF...FE and so comes before 0,
  // now 0x7FFF...FF.
  const std::uint64_t date = std::uint64_t(fields.date) ^ (std::uint64_t(1) << 63);
  key.word[1] = fields.done ? ~date : date;
  key.place = place;
  return key;
}

// The places of `records` in their listed order: by done flag and date
// through the keys' bits, then where those agree by name, equal rows
// keeping their order.
std::vector<std::uint32_t> SortedPlaces(const std::vector<CDBResObject*>& records) {
  std::vector<SortFields> fields(records.size());
  std::vector<RowKey> keys(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    fields[i] = SortFieldsOf(records[i]);
    keys[i] = MakeRowKey(fields[i], std::uint32_t(i));
  }
  SortValuesRadix(&keys, 2, [](const RowKey& key, std::size_t word) { return key.word[word]; });
  // The names of a run of equal dates are decoded once, and the run is
  // sorted on them; most runs are one row long.
  std::u32string chars;
  // Where each name of the run begins in `chars`, with one closing entry for the end of the last.
  // Names of 3, 0 and 5 characters give 0, 3, 3, 8, so the second is the empty stretch from 3 to
  // 3.
  std::vector<std::size_t> starts;
  for (auto run = keys.begin(); run != keys.end();) {
    const auto end = std::find_if(run + 1, keys.end(), [&run](const RowKey& key) {
      return key.word[0] != run->word[0] || key.word[1] != run->word[1];
    });
    const std::string_view first = NameOf(fields[run->place]);
    // Decoding is spared when a run has one row or when all its names are the same bytes, as the
    // order cannot change then.
    if (end - run > 1 && std::any_of(run + 1, end, [&](const RowKey& key) { return NameOf(fields[key.place]) != first; })) {
      chars.clear();
      starts.clear();
      for (auto key = run; key != end; ++key) {
        // Each key carries its number within the run, because the sort moves the keys while
        // `starts` stays in the order of decoding.
        starts.push_back(chars.size());
        AppendCollationCharacters(NameOf(fields[key->place]), false, &chars);
        key->name = std::uint32_t(key - run);
      }
      starts.push_back(chars.size());
      const auto text = [&](const RowKey& key) {
        return std::u32string_view(chars).substr(starts[key.name], starts[key.name + 1] - starts[key.name]);
      };
      std::stable_sort(run, end, [&](const RowKey& a, const RowKey& b) { return CollatePrepared(text(a), text(b)) < 0; });
    }
    run = end;
  }
  // places[i] is the old index of the row that belongs at new index i, both counted from zero.
  // SortObjects reads it that way round.
  std::vector<std::uint32_t> places(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) places[i] = keys[i].place;
  return places;
}

// Deletes those of `rows` the list no longer holds, first to last.
void LetGoOfRows(CObjectList* list, const std::vector<CHistObject*>& rows) {
  // The list's items go into a set first, so that letting go of many rows takes one pass over each
  // and not a search of the list per row. A row must stand in `rows` only once, or it would be
  // deleted twice.
  std::unordered_set<const CDBObject*> listed;
  listed.reserve(std::size_t(list->GetNumItems()));
  for (long i = 1; i <= list->GetNumItems(); ++i) listed.insert(list->NthItem(i));
  for (CHistObject* row : rows)
    if (!listed.count(row)) delete row;
}

// Restores the flag on every path.
class BusyHold {
 public:
  // The earlier value is kept and put back, not plain false, so one hold may stand inside another:
  // the inner one ends and the flag stays true for the outer. The flag has to outlive the hold.
  explicit BusyHold(bool* flag) : flag(flag), was(*flag) { *flag = true; }
  ~BusyHold() { *flag = was; }
  BusyHold(const BusyHold&) = delete;
  BusyHold& operator=(const BusyHold&) = delete;

 private:
  bool* flag;
  bool was;
};

}  // namespace cust_history

using namespace cust_history;

// Zero means that the kind has no place in the history. IsHistKind and DoObjectClear rely on that.
long HistPrivilegeOf(unsigned short kind) {
  switch (kind) {
    case kHistKindQuote: return kHistPrivQuotes;
    case kHistKindInvoice: return kHistPrivInvoices;
    case kHistKindMemo: return kHistPrivMemos;
    case kHistKindLink: return kHistPrivLinks;
    case kHistKindEMail: return kHistPrivEMails;
    default: return 0;
  }
}

// ---- Sort keys

HistSortKey GetSortData(CDBResObject* object) {
  // Unlike SortFields, which points at the record's name, this key takes the name into its own
  // string and can be kept after the record changes.
  const SortFields fields = SortFieldsOf(object);
  HistSortKey key;
  key.done = fields.done;
  key.date = fields.date;
  if (fields.name) key.name = *fields.name;
  return key;
}

long CompareHistSortKeys(const HistSortKey& a, const HistSortKey& b) {
  if (a.done != b.done) return a.done ? 1 : -1;
  if (a.date != b.date) {
    // For open work the smaller date comes first: 10 against 20 gives true == true and so -1. For
    // finished work the same pair gives true == false and so 1, which puts 20 first. MakeRowKey
    // has to keep to the same rule, or the list and this comparison would disagree.
    const bool earlierFirst = !a.done;
    return (a.date < b.date) == earlierFirst ? -1 : 1;
  }
  return CompareCStrings(static_cast<const char*>(a.name), static_cast<const char*>(b.name), false);
}

// ---- Construction

CCustHistory::CCustHistory(CToggleWind* window)
    : CCustPane(window, kCustHistoryItems, kCustHistoryWidth, kCustHistoryHeight) {
  CommonSetup();
  FitToEnclosure(true, true);
  BuildDisplayList();
}

// A page made from a template lists nothing yet: unlike the other constructor, this one does not
// call BuildDisplayList.
CCustHistory::CCustHistory(CPane* templatePane) : CCustPane(templatePane, kCustHistoryItems) {
  onAddressPage = true;
  CommonSetup();
}

// The order matters. The table is made on the scroll pane and the list, the link pane is given the
// table, and the page starts to listen to the row list only when these exist, as its notices use
// them. The last step gives the list the whole page, since no record is shown yet.
void CCustHistory::CommonSetup() {
  if (gUserPrefs) DependUpon(gUserPrefs);

  pageSwitcher = new CPageSwitcher(this, this, nullptr, false, kSwitcherH, kSwitcherV, kSwitcherLabel,
                                   kSwitcherHeight);
  pageSwitcher->MakeBorder();
  pageSwitcher->SetAbsMinValue(1);
  pageSwitcher->SetExtraPageInfo(1, true, kSwitcherExtraList, kSwitcherExtraItem);
  pageSwitcher->Hide();

  displayList = new CObjectList(1, 0, 0, 0);
  auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kHistoryScrollItem));
  // The cast gives null both for a missing item and for one of another class. The table cannot be
  // made without its scroll pane, so setup fails here.
  if (!scroll) Failure(plat::resNotFound, 0);
  table = new CHistoryTable(scroll, this, displayList);

  long w = 0, h = 0;
  GetLengths(&w, &h);
  // GetLengths answers in scaled units, while the layout constants are unscaled. The lengths are
  // scaled down before the constants are applied to them.
  linkPane = new CLinkDocsInfo(this, this, GUIScaleDownSize(w) + 1, GUIScaleDownSize(h) - kPaneHeightLess, 0,
                               kPaneTop, kLinkDocsHistoryTemplate);
  linkPane->SetTable(table);
  linkPane->Hide();
  {
    CCustInfo* doc = GetDocument();
    SetFieldPrivs(linkPane, CanSee(kHistPrivLinks), !doc || doc->CanChangeFile(kHistPrivLinks, false));
  }

  ReadKindSwitches();
  seeOthersEMails = CanSee(kPrivOthersEMails);
  seeNobodysEMails = CanSee(kPrivNobodysEMails);

  if (C7IconButton* summary = GetSummaryButton()) {
    std::string help;
    plat::GetIndString(help, kHistTextsList, kHistSummaryOffHelp);
    summary->SetPopupText(help.c_str());
    DependUpon(summary);
  }

  DependUpon(displayList->GetList());
  DependUponCustomer(GetCustObject());
  ResizeListField(1, 1);
}

CCustHistory::~CCustHistory() {
  // The rows go with the list; nothing here may hear them go.
  if (displayList && displayList->GetList()) CancelDependency(displayList->GetList());
  if (shownObject) CancelDependency(std::exchange(shownObject, nullptr));
  // The list of arrays is emptied before the loop. Letting go of a provider reaches
  // RemoveProvider, which erases from `customerArrays`, and that must not be the vector being
  // walked.
  for (CCollaborator* array : std::exchange(customerArrays, {})) CancelDependency(array);
  RemoveMenus();
  // The table lets go of the list before the list is deleted, so that it is not left pointing at
  // it.
  if (table) table->SetObjectList(nullptr);
  delete std::exchange(displayList, nullptr);
  for (CCustInfoPane** pane : {&quotePane, &invoicePane, &memoPane, &emailPane}) *pane = nullptr;
  linkPane = nullptr;
  table = nullptr;
  pageSwitcher = nullptr;
}

void* CCustHistory::GetBasedOn(short classId) {
  return classId == kClassCCustHistory ? this : CCustPane::GetBasedOn(classId);
}

C7IconButton* CCustHistory::GetSummaryButton() const {
  CView* view = const_cast<CCustHistory*>(this)->FindMyViewByID(kHistorySummaryItem);
  return view ? dynamic_cast<C7IconButton*>(view) : nullptr;
}

CScrollPane* CCustHistory::GetListScrollPane() const {
  CView* view = const_cast<CCustHistory*>(this)->FindMyViewByID(kHistoryScrollItem);
  return view ? dynamic_cast<CScrollPane*>(view) : nullptr;
}

// Installs the pane for one kind, hidden until SetObject shows it. A null pane takes the kind's
// pane away, and SlotFor then answers kNone for its records. The link pane is not installed here,
// because CommonSetup makes it.
void CCustHistory::InstallDetailPane(unsigned short kind, CCustInfoPane* pane) {
  CCustInfoPane** slot = nullptr;
  switch (kind) {
    case kHistKindQuote: slot = &quotePane; break;
    case kHistKindInvoice: slot = &invoicePane; break;
    case kHistKindMemo: slot = &memoPane; break;
    case kHistKindEMail: slot = &emailPane; break;
    default: return;
  }
  *slot = pane;
  if (pane) pane->Hide();
}

// ---- The customer

void CCustHistory::ListenTo(CCollaborator* array) {
  // An array already listened to is passed over, so DependUponCustomer may be called again for the
  // same customer, and each array is let go exactly once.
  if (!array || std::find(customerArrays.begin(), customerArrays.end(), array) != customerArrays.end()) return;
  DependUpon(array);
  customerArrays.push_back(array);
}

void CCustHistory::DependUponCustomer(CCustomer* customer) {
  // A customer at list-entry depth is not listened to. BuildDisplayList passes over it by the same
  // test.
  if (!customer || customer->GetDataDepth() == kCustDepthListEntry) return;
  for (CObjectList* list : {customer->GetQuoteHeaderList(), customer->GetInvoiceHeaderList(),
                            customer->GetMemoList(), customer->GetEMailList(false), customer->GetDocLinkList()})
    if (list) ListenTo(list->GetList());
}

void CCustHistory::CancelCustomerDependency() {
  // The shown record is closed while it still exists, so that its pane can write its edits back
  // into it. With `built` false, records that arrive afterwards are ignored until BuildDisplayList
  // runs again.
  SetObject(nullptr, 0, 1);
  built = false;
  for (CCollaborator* array : std::exchange(customerArrays, {})) CancelDependency(array);
  // The customer's records go next. Rows left behind would each hear their
  // record go and leave one at a time, every one looked for among all the
  // rows and the table resized after it: closing a history of tens of
  // thousands of entries took minutes. All go now, at once.
  DropAllRows();
}

void CCustHistory::RemoveProvider(CCollaborator* provider) {
  CCustPane::RemoveProvider(provider);
  if (provider == shownObject) {
    // Only reached when the record is destroyed before its row told us.
    DropShownObject(true);
    return;
  }
  customerArrays.erase(std::remove(customerArrays.begin(), customerArrays.end(), provider), customerArrays.end());
}

// ---- The list

bool CCustHistory::ShouldAdd(CDBResObject* object) {
  // A record marked deleted stays in the customer's list when RemoveObjectFromCust is called
  // without `remove`, so it has to be kept out of the rows here. The null test also serves callers
  // that pass the result of a failed cast.
  if (!object || object->GetResState(kResStateDeleted)) return false;
  const unsigned short kind = object->GetBlockStart();
  if (!GetKindShown(kind)) return false;
  long addressID = 0;
  unsigned long salesperson = 0;
  switch (kind) {
    case kHistKindQuote:
    case kHistKindInvoice:
      salesperson = static_cast<CQuoteHeader*>(object)->GetSalesmanNum();
      addressID = static_cast<CQuoteHeader*>(object)->GetAddressID();
      break;
    case kHistKindMemo:
      salesperson = static_cast<CMemo*>(object)->GetSalesmanNum();
      addressID = static_cast<CMemo*>(object)->GetAddressID();
      break;
    case kHistKindEMail: {
      auto* mail = static_cast<CEMail*>(object);
      const unsigned long owner = mail->GetSalesmanNum();
      // Reads as two cases. Nobody's mail (owner 0) needs seeNobodysEMails, and mail owned by
      // another user needs seeOthersEMails. The local user's own mail passes in either case.
      if (owner == 0 ? !seeNobodysEMails : owner != CMultiUserDoc::LocalUserNumber() && !seeOthersEMails)
        return false;
      // An e-mail carries no address ID, so it is matched by the e-mail addresses stored at the
      // filtered address, one per line. One match is enough, and an address without any e-mail
      // address lists no mail. If the customer does not know the filter's ID, the index is 0 and
      // the mail passes.
      if (addressFilter != 0) {
        CCustomer* customer = GetCustObject();
        const long index = customer ? customer->GetAddrIndexByID(addressFilter) : 0;
        if (index > 0) {
          const CString emails = customer->GetEMail(index);
          bool carried = false;
          ForEachLine(emails, [&](const std::string& line) {
            carried = mail->FindExactAddress(line.c_str()) != nullptr;
            return carried;
          });
          if (!carried) return false;
        }
      }
      salesperson = owner;
      break;
    }
    default: break;
  }
  // A dateTo of 0 means no date filter, and dateFrom is then not looked at either. The last day
  // counts in full: with dateTo at 1,000,000, a date of 1,086,399 passes and 1,086,400 does not.
  // The date tested is the one the list sorts by, so an unpaid invoice is filtered by its due
  // date.
  if (dateTo != 0) {
    const long long date = SortFieldsOf(object).date;
    if (date < dateFrom || date > dateTo + kDayLessASecond) return false;
  }
  // A zero on either side lets the record through, both here and in the address test: records that
  // name no salesperson or address show under every filter. Links set neither value, so these two
  // tests never keep them out.
  if (salespersonFilter != 0 && salesperson != 0 && salesperson != salespersonFilter) return false;
  if (addressFilter != 0 && addressID != 0 && addressID != addressFilter) return false;
  return true;
}

// Returns the new row, or null when the filters keep the record out, which tells ProviderChanged
// that there is nothing to sort or show. The row belongs to the list once Append has succeeded; if
// Append throws, the row is deleted here.
CHistObject* CCustHistory::CheckToAddDisplay(CDBResObject* object) {
  if (!ShouldAdd(object)) return nullptr;
  auto row = std::make_unique<CHistObject>(object, this);
  displayList->Append(row.get());
  return row.release();
}

void CCustHistory::BuildDisplayList() {
  plat::SetCursorID(plat::kWatchCursor);
  built = true;
  SetObject(nullptr, 1, 1);
  // A record listed before keeps its row, and so whether the row is open:
  // a history of thousands of records is listed again without making and
  // letting go of a row, and its dependency, for each.
  std::vector<CHistObject*> before(static_cast<std::size_t>(displayList->GetNumItems()));
  std::unordered_map<const CDBObject*, CHistObject*> rowOf;
  rowOf.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    before[i] = static_cast<CHistObject*>(displayList->NthItem(long(i) + 1));
    // A row without a record is not entered, so it cannot be kept, and LetGoOfRows deletes it at
    // the end.
    if (before[i]->GetRecord()) rowOf.try_emplace(before[i]->GetRecord(), before[i]);
  }
  std::vector<CHistObject*> rows;
  {
    // While `busy` is set, a record arriving in the customer's lists is not sorted in and shown by
    // ProviderChanged. The table is taken off the list so that it does not follow every single
    // change.
    BusyHold hold(&busy);
    table->SetObjectList(nullptr);
    // A shown record that stayed through the page's validation is let go,
    // as its row going would.
    if (shownObject && rowOf.count(shownObject)) DropShownObject(false);
    // Owns the new rows until the list has taken them, so that a failure on the way deletes them.
    std::vector<std::unique_ptr<CHistObject>> made;
    try {
      if (CCustomer* customer = GetCustObject(); customer && customer->GetDataDepth() != kCustDepthListEntry) {
        for (CObjectList* list : {customer->GetQuoteHeaderList(), customer->GetInvoiceHeaderList(),
                                  customer->GetMemoList(), customer->GetEMailList(false),
                                  customer->GetDocLinkList()}) {
          for (long i = 1; list && i <= list->GetNumItems(); ++i) {
            auto* record = dynamic_cast<CDBResObject*>(list->NthItem(i));
            if (!ShouldAdd(record)) continue;
            if (auto kept = rowOf.find(record); kept != rowOf.end()) {
              rows.push_back(kept->second);
              // Taken out of the map once used. A record met a second time then gets a new row,
              // and no row can stand at two places in the list.
              rowOf.erase(kept);
            } else {
              made.push_back(std::make_unique<CHistObject>(record, this));
              rows.push_back(made.back().get());
            }
          }
        }
      }
    } catch (...) {
      // The list itself has not been touched yet. Giving it back to the table is enough, and the
      // new rows go with `made`.
      table->SetObjectList(displayList);
      throw;
    }
    // The rows take the list's places in their new order: the rows already
    // there are written over, the rest appended (a linked document's row
    // checks its file as it is appended, and the kept ones as the rows
    // written over), and places left over taken out from the back.
    const long had = displayList->GetNumItems();
    std::size_t nextMade = 0;
    try {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        CHistObject* row = rows[i];
        const long at = long(i) + 1;
        // With 5 rows before and 3 now, places 1 to 3 are written over and 5 and 4 are taken out
        // from the back; with 3 before and 5 now, places 4 and 5 are appended. A row written over
        // is still named in `before`, where LetGoOfRows finds it.
        if (at <= had) {
          if (displayList->NthItem(at) != row) displayList->SetArrayItem(row, at);
          if (CDBResObject* record = row->GetRecord(); record && record->GetBlockStart() == kHistKindLink)
            static_cast<CFileLink*>(record)->PreFlightDisplay(0);
        } else {
          displayList->Append(row);
        }
        // The list owns a made row from here on; they come in the order made.
        if (nextMade < made.size() && made[nextMade].get() == row) static_cast<void>(made[nextMade++].release());
      }
      while (displayList->GetNumItems() > long(rows.size())) displayList->DeleteItem(displayList->GetNumItems());
    } catch (...) {
      table->SetObjectList(displayList);
      LetGoOfRows(displayList, before);
      throw;
    }
    table->SetObjectList(displayList);
  }
  LetGoOfRows(displayList, before);
  // Only open rows are measured anew. List places count from one, but the table's rows, as passed
  // to ResizeRow, count from zero.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->IsOpen()) ResizeRow(rows[i], long(i), 0);
  CheckSummaryButtonState();
  SortObjects(0);
}

void CCustHistory::DropAllRows() {
  // Away from the table, which would otherwise follow each row out.
  table->SetObjectList(nullptr);
  displayList->DisposeItems();
  table->SetObjectList(displayList);
}

void CCustHistory::CheckToRemoveDisplay(CDBObject* object) {
  if (object && object == shownObject) SetObject(nullptr, 1, 1);
  DeleteLine(FindLineForObject(object));
}

void CCustHistory::DeleteLine(CHistObject* row) {
  if (!row || !displayList->Contains(row)) return;
  // Out of the list first, deleted afterwards: the list's delete notice reaches ProviderChanged,
  // which still reads the row's record.
  displayList->Remove(row);
  delete row;
}

void CCustHistory::SortObjects(unsigned char scroll) {
  CPtrArray<CDBObject>* array = displayList->GetList();
  if (!array || array->GetNumItems() < 2) return;
  const long n = array->GetNumItems();
  // The rows are copied out before sorting, because place() overwrites the array and has to read
  // each row from its old place.
  std::vector<CHistObject*> rows(static_cast<std::size_t>(n));
  std::vector<CDBResObject*> records(rows.size());
  for (long i = 1; i <= n; ++i) {
    rows[std::size_t(i - 1)] = static_cast<CHistObject*>(array->NthItem(i));
    records[std::size_t(i - 1)] = rows[std::size_t(i - 1)]->GetRecord();
  }
  const std::vector<std::uint32_t> places = SortedPlaces(records);
  // Each row placed is a change the table would follow; without a shown
  // row it hears the new order once, afterwards.
  const auto place = [&] {
    // Rows already in place are not written, so a list in order causes no notices and answers
    // false. A caller may therefore sort at any time at little cost.
    bool moved = false;
    for (long i = 1; i <= n; ++i) {
      CHistObject* row = rows[places[std::size_t(i - 1)]];
      if (array->NthItem(i) == row) continue;
      array->SetArrayItem(row, i);
      moved = true;
    }
    return moved;
  };
  // With a shown record the table stays on the list while the rows move. Its selection is set
  // again at the end, but only if the shown row has changed its place.
  CHistObject* shownRow = shownObject ? FindLineForObject(shownObject) : nullptr;
  const long shownIndex = shownRow ? displayList->Offset(shownRow) : -1;
  bool changed = false;
  if (!shownRow) {
    table->SetObjectList(nullptr);
    try {
      changed = place();
    } catch (...) {
      table->SetObjectList(displayList);
      throw;
    }
    table->SetObjectList(displayList);
  } else {
    changed = place();
  }
  if (!changed) return;
  // Every row may have moved: heights follow their rows, and the table is
  // drawn again once.
  for (long i = 1; i <= array->GetNumItems(); ++i)
    ResizeRow(static_cast<CHistObject*>(array->NthItem(i)), i - 1, 0);
  table->Refresh();
  if (shownRow && displayList->Offset(shownRow) != shownIndex) {
    table->SelectObject(shownRow, false, true);
    if (scroll) {
      table->ScrollToSelection();
      table->RefreshObjectRow(shownRow);
    }
  }
}

// Searches the rows one by one. Null means that the record has no row, for instance because a
// filter keeps it out.
CHistObject* CCustHistory::FindLineForObject(CDBObject* object) {
  if (!object || !displayList) return nullptr;
  for (long i = 1; i <= displayList->GetNumItems(); ++i) {
    auto* row = static_cast<CHistObject*>(displayList->NthItem(i));
    if (row->GetRecord() == object) return row;
  }
  return nullptr;
}

long CCustHistory::CustObjectOffset(CDBResObject* object) {
  CHistObject* row = FindLineForObject(object);
  return row ? displayList->Offset(row) : -1;
}

// `n` counts from one, while table rows count from zero, so callers add one. Any number outside
// the list gives null.
CDBResObject* CCustHistory::NthCustObject(long n) {
  if (!displayList || n < 1 || n > displayList->GetNumItems()) return nullptr;
  return static_cast<CHistObject*>(displayList->NthItem(n))->GetRecord();
}

long CCustHistory::NumCustObjects() { return displayList ? displayList->GetNumItems() : 0; }

void CCustHistory::RefreshObjectCell(CDBResObject* object, short column) {
  if (CHistObject* row = FindLineForObject(object)) table->RefreshObjectCell(row, column);
}

void CCustHistory::ResizeLine(CHistObject* row, unsigned char refresh) {
  if (!row || !table) return;
  const long index = table->GetObjectsRow(row);
  if (index >= 0) ResizeRow(row, index, refresh);
}

// `refresh` matters only when the height stays the same; otherwise the new height is set instead.
// Callers that already know the row's index come here directly and save ResizeLine its search.
void CCustHistory::ResizeRow(CHistObject* row, long index, unsigned char refresh) {
  const short height = table->WantedRowHeight(row);
  if (table->GetRowHeight(index) != height) table->SetRowHeight(index, height);
  else if (refresh) table->RefreshObjectRow(row);
}

void CCustHistory::CheckSummaryButtonState() {
  C7IconButton* summary = GetSummaryButton();
  if (!summary) return;
  bool anyOpen = false;
  for (long i = 1; i <= displayList->GetNumItems() && !anyOpen; ++i)
    anyOpen = static_cast<CHistObject*>(displayList->NthItem(i))->IsOpen();
  // The button must not send a state notice for this: the notice would reach ToggleAllRows, and a
  // single open row would open all the others.
  summary->SetStateQuiet(anyOpen);
  std::string help;
  plat::GetIndString(help, kHistTextsList, anyOpen ? kHistSummaryOnHelp : kHistSummaryOffHelp);
  summary->SetPopupText(help.c_str());
}

// The button's state is worked out again at the end from the rows themselves. With no rows none is
// open, so a button just switched on goes back to off.
void CCustHistory::ToggleAllRows(bool open) {
  plat::SetCursorID(plat::kWatchCursor);
  for (long i = 1; i <= displayList->GetNumItems(); ++i) {
    auto* row = static_cast<CHistObject*>(displayList->NthItem(i));
    if (row->IsOpen() == open) continue;
    row->SetOpen(open);
    ResizeLine(row, 1);
  }
  CheckSummaryButtonState();
}

bool CCustHistory::UsingQuoteOrInvoice(CDBResObject* body) {
  if (!body) return false;
  // The quote and invoice panes show bodies once they exist; until then a
  // body is in use while its header's row is open.
  CCustomer* customer = GetCustObject();
  if (!customer) return false;
  CDBResObject* header = nullptr;
  // Bodies do not name their header here, so the headers of the matching kind are walked until one
  // finds this very body. A header without a row, such as one filtered out, means that the body is
  // not in use.
  CObjectList* headers = body->GetBlockStart() == kTagInvoice ? customer->GetInvoiceHeaderList()
                                                                : customer->GetQuoteHeaderList();
  for (long i = 1; headers && i <= headers->GetNumItems() && !header; ++i) {
    auto* candidate = dynamic_cast<CQuoteHeader*>(headers->NthItem(i));
    if (!candidate) continue;
    CQuoteObject* found = body->GetBlockStart() == kTagInvoice
                              ? static_cast<CQuoteObject*>(customer->FindInvoice(static_cast<CInvoiceHeader*>(candidate)))
                              : customer->FindQuote(candidate);
    if (found == body) header = candidate;
  }
  CHistObject* row = FindLineForObject(header);
  return row && row->IsOpen();
}

// ---- Selection and panes

CCustHistory::Slot CCustHistory::SlotFor(CDBResObject* object) {
  // A kind whose pane is not installed answers kNone. SetObject then still makes the record the
  // shown one, but hides all panes and gives the list the full page.
  if (!object) return Slot::kNone;
  switch (object->GetBlockStart()) {
    case kHistKindQuote: return quotePane ? Slot::kQuote : Slot::kNone;
    case kHistKindInvoice: return invoicePane ? Slot::kInvoice : Slot::kNone;
    case kHistKindMemo: return memoPane ? Slot::kMemo : Slot::kNone;
    case kHistKindEMail: return emailPane ? Slot::kEMail : Slot::kNone;
    case kHistKindLink: return linkPane ? Slot::kLink : Slot::kNone;
    default: return Slot::kNone;
  }
}

CPane* CCustHistory::PaneOf(Slot slot) {
  switch (slot) {
    case Slot::kQuote: return quotePane;
    case Slot::kInvoice: return invoicePane;
    case Slot::kMemo: return memoPane;
    case Slot::kEMail: return emailPane;
    case Slot::kLink: return linkPane;
    default: return nullptr;
  }
}

// Null for links, because the link pane is not a CCustInfoPane. Callers that collect, display or
// empty a pane therefore handle the link slot separately.
CCustInfoPane* CCustHistory::GetCurrentPane() const {
  return current == Slot::kLink ? nullptr : dynamic_cast<CCustInfoPane*>(const_cast<CCustHistory*>(this)->PaneOf(current));
}

bool CCustHistory::IsLinkPaneCurrent() const { return current == Slot::kLink; }

void CCustHistory::EmptyPane(Slot slot) {
  if (slot == Slot::kLink) {
    linkPane->DisplayInfo(nullptr);
    return;
  }
  auto* pane = dynamic_cast<CCustInfoPane*>(PaneOf(slot));
  if (!pane) return;
  // The pane's menus go before its record does. The flag is cleared with them, so that RemoveMenus
  // does not take them out again.
  if (paneMenusInstalled) {
    pane->RemoveMenus();
    paneMenusInstalled = false;
  }
  pane->DisplayInfo(nullptr);
}

void CCustHistory::HideAllPanes() {
  for (CPane* pane : {static_cast<CPane*>(quotePane), static_cast<CPane*>(invoicePane),
                      static_cast<CPane*>(memoPane), static_cast<CPane*>(emailPane), static_cast<CPane*>(linkPane)})
    if (pane) pane->Hide();
}

void CCustHistory::DropShownObject(bool destroyed) {
  // Cleared before anything else, so that RemoveProvider, when reached from CancelDependency
  // below, no longer takes this record for the shown one and comes back here.
  CDBResObject* going = std::exchange(shownObject, nullptr);
  if (!going) return;
  // A record being destroyed has to be forgotten by the pane before the pane is emptied, so the
  // pane is told first.
  if (destroyed)
    if (CCustInfoPane* pane = GetCurrentPane()) pane->RemoveProvider(going);
  // The pane lets go of the record before it is gone, without collecting
  // edits into it.
  if (current != Slot::kNone) EmptyPane(current);
  CancelDependency(going);
}

void CCustHistory::SetObject(CDBResObject* object, unsigned char force, unsigned char select) {
  // With nothing shown and nothing to show, even `force` does nothing. Otherwise Validate is asked
  // before any change, and a refusal leaves the record, pane and selection as they are.
  if (!shownObject && !object) return;
  if (!Validate()) return;
  if (!force && object == shownObject) return;
  if (object && !FindLineForObject(object)) {
    const unsigned short kind = object->GetBlockStart();
    if (IsHistKind(kind) && CanSee(HistPrivilegeOf(kind))) {
      SetKindShown(kind, true);
    } else {
      AlertDialogString(kHistTextsList, kHistKindHidden);
    }
    return;
  }

  if (CCustInfoPane* pane = GetCurrentPane()) pane->CollectData();
  else if (current == Slot::kLink) linkPane->CollectData();
  // Cleared first: letting go of a provider reaches RemoveProvider, which
  // would take the shown record for one being destroyed.
  CDBResObject* previous = std::exchange(shownObject, nullptr);
  if (previous) CancelDependency(previous);
  shownObject = object;
  if (object) DependUpon(object);

  const Slot slot = SlotFor(object);
  // Between two records of the same kind the pane stays as it is and only gets the new record from
  // DisplayInfo below. It is emptied and hidden only when the kind changes.
  if (slot != current) {
    if (current != Slot::kNone) {
      EmptyPane(current);
      if (CPane* old = PaneOf(current)) old->Hide();
    }
    current = slot;
    pageSwitcher->SetPageValue(1);
  }
  CPane* pane = PaneOf(current);
  if (!pane) {
    HideAllPanes();
    ResizeListField(1, 1);
  } else {
    pane->Show();
    if (current == Slot::kQuote || current == Slot::kInvoice) pageSwitcher->Show();
    else pageSwitcher->Hide();
    if (CScrollPane* scroll = GetListScrollPane()) {
      long w = 0, h = 0;
      scroll->GetLengths(&w, &h);
      // The list is brought to its small height first. The call after this one then sets only the
      // width, so a list under an e-mail is as wide as the page but still 52 units high.
      if (h != GUIScaleSize(kSmallHeight)) ResizeListField(0, 1);
    }
    // A memo in its short form leaves the list the page's width.
    const bool wide = current == Slot::kLink || current == Slot::kEMail ||
                      (current == Slot::kMemo && !CMemoInfoPane::ShouldShowFull(static_cast<CMemo*>(object)));
    ResizeListField(wide ? 1 : 0, 0);
    table->ScrollToSelection();
    // Menus are added only while the page can be seen and is active. Otherwise AddMenus does it
    // later, when the page is shown or activated with the focus inside.
    if (current != Slot::kLink && ReallyVisible() && IsActive()) {
      if (auto* info = dynamic_cast<CCustInfoPane*>(pane)) {
        info->AddMenus();
        paneMenusInstalled = true;
        info->BuildAfterActivate();
      }
    }
  }

  if (current == Slot::kLink) linkPane->DisplayInfo(object);
  else if (auto* info = dynamic_cast<CCustInfoPane*>(pane)) info->DisplayInfo(object);
  if (auto* window = dynamic_cast<CWindow*>(GetWindow())) window->Update();
  if (select) {
    // The table's own selection notices come from here: not to be followed.
    BusyHold selecting(&showing);
    if (object) {
      if (CHistObject* row = FindLineForObject(object)) {
        table->SelectObject(row, false, true);
        table->ScrollToSelection();
      }
    } else {
      table->DeselectAll(true);
    }
  }
  if (current != Slot::kLink) {
    if (auto* info = dynamic_cast<CCustInfoPane*>(pane)) info->BuildAfterActivate();
  }

  // A record that reports itself obsolete is removed only now, when another one is shown, because
  // RemoveObjectFromCust would call SetObject again for the record still on show.
  if (previous && previous != object && previous->ShouldDeleteObsolete()) {
    {
      BusyHold hold(&busy);
      RemoveObjectFromCust(previous, 1);
    }
    if (select) table->ScrollToSelection();
  }
}

void CCustHistory::ResizeListField(unsigned char full, unsigned char setHeight) {
  CScrollPane* scroll = GetListScrollPane();
  if (!scroll) return;
  long pageW = 0, pageH = 0, w = 0, h = 0;
  GetLengths(&pageW, &pageH);
  scroll->GetLengths(&w, &h);
  long wantW = 0, wantH = h;
  if (full) {
    // At a scale of one, a page of 600 by 500 gives a full list of 566 by 470. Coming from the
    // small size of 190 by 52, the change below is 376 wide and 418 high. Without `setHeight` the
    // list keeps its present height.
    wantW = pageW - GUIScaleSize(kFullWidthLess);
    if (setHeight) wantH = pageH - GUIScaleSize(kFullHeightLess);
    scroll->SetSizing(sizELASTIC, setHeight ? sizELASTIC : sizFIXEDSTICKY);
    pageSwitcher->Hide();
    if (table->GetColWidth(2) != GUIScaleSize(CHistoryTable::kDateWidth))
      table->SetColWidthScale(2, CHistoryTable::kDateWidth);
  } else {
    wantW = GUIScaleSize(kSmallWidth);
    if (setHeight) wantH = GUIScaleSize(kSmallHeight);
    scroll->SetSizing(sizFIXEDSTICKY, sizFIXEDSTICKY);
    // The small list has no room for column 2, so it gets no width. The full size puts its width
    // back.
    table->SetColWidth(2, 0);
  }
  const long dh = wantW - w, dv = wantH - h;
  if (dh != 0 || dv != 0) {
    Rect delta{0, 0, short(dv), short(dh)};
    scroll->ChangeSize(&delta, true);
  }
  // Column 1 takes what the others leave.
  Rect none{0, 0, 0, 0};
  table->ChangeSize(&none, true);
}

void CCustHistory::ChangeSize(Rect* delta, bool redraw) {
  CCustPane::ChangeSize(delta, redraw);
}

void CCustHistory::CollectData() {
  if (CCustInfoPane* pane = GetCurrentPane()) pane->CollectData();
  else if (current == Slot::kLink) linkPane->CollectData();
}

void CCustHistory::DisplayData() {
  if (CCustInfoPane* pane = GetCurrentPane()) pane->DisplayData();
  else if (current == Slot::kLink) linkPane->DisplayData();
}

bool CCustHistory::PaneValidate() {
  // The e-mail pane brings its own check.
  return true;
}

short CCustHistory::GetDisplayedMenuID() {
  CCustInfoPane* pane = GetCurrentPane();
  return pane ? pane->GetDisplayedMenuID() : 0;
}

// ---- Records

void CCustHistory::RemoveObjectFromCust(CDBResObject* object, unsigned char remove) {
  if (!object) return;
  if (object == shownObject) SetObject(nullptr, 1, 1);
  // The row goes before the record it points to.
  DeleteLine(FindLineForObject(object));
  CCustomer* customer = GetCustObject();
  if (!customer) return;
  CCustInfo* doc = GetDocument();
  const unsigned short kind = object->GetBlockStart();

  if (kind == kHistKindQuote || kind == kHistKindInvoice) {
    auto* header = static_cast<CQuoteHeader*>(object);
    const bool invoice = kind == kHistKindInvoice;
    CQuoteObject* body = invoice ? customer->FindInvoice(static_cast<CInvoiceHeader*>(header))
                                 : customer->FindQuote(header);
    // A body not loaded is read from the file, so it goes with its header.
    // A document without a file holds no stored bodies.
    if (!body && doc && doc->GetFile() && header->GetResID() != 0) {
      CQuoteObject* made = invoice ? customer->AddNewInvoiceForLoad(static_cast<CInvoiceHeader*>(header))
                                   : customer->AddNewQuote(header);
      // The new body needs the header's ID before Read1Object, as header and body share it. If the
      // read fails or throws, the empty body is taken out of the customer again.
      made->SetResID(header->GetResID());
      bool read = false;
      try {
        read = doc->Read1Object(made);
      } catch (...) {
        if (invoice) customer->RemoveInvoice(static_cast<CInvoice*>(made));
        else customer->RemoveQuote(made);
        throw;
      }
      if (read) {
        body = made;
      } else if (invoice) {
        customer->RemoveInvoice(static_cast<CInvoice*>(made));
      } else {
        customer->RemoveQuote(made);
      }
    }
    // Goes one level deep only, since a body's kind is neither of the two header kinds. A body
    // with ID 0 is removed outright, while one with an ID is marked deleted.
    if (body) RemoveObjectFromCust(body, body->GetResID() == 0 ? 1 : 0);
  }

  // Only marked: the record stays in the customer's list and in memory, and ShouldAdd keeps it out
  // of the rows from now on.
  if (!remove) {
    object->SetResState(kResStateDeleted, true);
    return;
  }
  switch (kind) {
    case kTagQuoteObject: customer->RemoveQuote(static_cast<CQuoteObject*>(object)); break;
    case kHistKindQuote: customer->RemoveQuoteHeader(static_cast<CQuoteHeader*>(object)); break;
    case kTagInvoice: customer->RemoveInvoice(static_cast<CInvoice*>(object)); break;
    case kHistKindInvoice: customer->RemoveInvoiceHeader(static_cast<CInvoiceHeader*>(object)); break;
    case kHistKindMemo: customer->RemoveMemo(static_cast<CMemo*>(object)); break;
    case kHistKindLink:
    case kHistKindEMail: {
      // These two kinds are deleted here, after they have left the customer's list. The other
      // kinds are handed to the customer's own remove methods.
      CObjectList* list = kind == kHistKindLink ? customer->GetDocLinkList() : customer->GetEMailList(false);
      if (list && list->Contains(object)) list->Remove(object);
      delete object;
      break;
    }
    default: break;
  }
}

bool CCustHistory::DoObjectClear(CDBObject* row) {
  auto* hist = dynamic_cast<CHistObject*>(row);
  CDBResObject* record = hist ? hist->GetRecord() : nullptr;
  if (!record) return false;
  CCustInfo* doc = GetDocument();
  const long privilege = HistPrivilegeOf(record->GetBlockStart());
  // A refusal is raised as a cancelled failure, not answered with false, which means that the row
  // had no record to clear.
  if (!doc || privilege == 0 || !doc->CanDeleteFile(privilege, 1)) Failure(kFailCancelled, 0);
  if (NumCustObjects() > 1) {
    if (current != Slot::kNone) EmptyPane(current);
    SetObject(nullptr, 1, 0);
  }
  BusyHold hold(&busy);
  RemoveObjectFromCust(record, record->GetResID() == 0 ? 1 : 0);
  return true;
}

// ---- Menus and focus

bool CCustHistory::FocusInside() {
  // Walks outwards from the view that has the focus. A focus that is not a view, or none at all,
  // counts as outside.
  auto* view = dynamic_cast<CView*>(gGopher);
  for (; view; view = view->GetEnclosure())
    if (view == this) return true;
  return false;
}

// May be called again and again, as each part is added only if its flag says it is missing. A
// shown link adds no pane menus, because GetCurrentPane answers null for it.
void CCustHistory::AddMenus() {
  if (!objectMenuInstalled) AddObjectMenu();
  if (paneMenusInstalled) return;
  if (CCustInfoPane* pane = GetCurrentPane()) {
    pane->AddMenus();
    paneMenusInstalled = true;
    pane->BuildAfterActivate();
  }
}

void CCustHistory::RemoveMenus() {
  RemoveObjectMenu();
  if (paneMenusInstalled) {
    if (CCustInfoPane* pane = GetCurrentPane()) pane->RemoveMenus();
    paneMenusInstalled = false;
  }
}

// When the focus only moves on to another view inside the page, FocusInside still finds this page
// and the menus stay.
bool CCustHistory::BecomeGopher(bool become) {
  const bool done = CCustPane::BecomeGopher(become);
  if (become) AddMenus();
  else if (!FocusInside()) RemoveMenus();
  return done;
}

void CCustHistory::Show() {
  const bool was = IsVisible();
  CCustPane::Show();
  if (!was) {
    auto* window = dynamic_cast<CWindow*>(GetWindow());
    if (window && window->IsActive() && FocusInside()) AddMenus();
  }
}

void CCustHistory::Hide() {
  // The menus go while the page is still visible. Hiding a page that is already hidden leaves the
  // menus alone.
  if (IsVisible()) RemoveMenus();
  CCustPane::Hide();
}

void CCustHistory::Activate() {
  CCustPane::Activate();
  if (IsVisible() && FocusInside()) AddMenus();
}

void CCustHistory::Deactivate() {
  if (IsVisible()) RemoveMenus();
  CCustPane::Deactivate();
}

void CCustHistory::SetChanged(bool changed) {
  if (auto* window = dynamic_cast<CWindow*>(GetWindow())) window->SetChanged(changed);
  // The shown record follows the window's mark in both directions, so false clears its changed
  // state as well.
  if (shownObject) shownObject->SetResState(kResStateChanged, changed);
}

bool CCustHistory::DragIsValid(Point where, CDragCats* task) {
  if (!ReallyVisible() || !table) return true;
  if (!table->Contains(where)) return true;
  CDBResObject* record = nullptr;
  TableCell cell{};
  // A point below the last row counts as the last row. Rows count from zero in the table and from
  // one in NthCustObject. Only a quote's row, or a list without a record, is passed on to the
  // table's own check.
  if (table->Wind2Cell(where, &cell)) record = NthCustObject(long(cell.v) + 1);
  else record = NthCustObject(NumCustObjects());
  if (record && record->GetBlockStart() != kHistKindQuote) {
    table->DragNotValid(task);
    return true;
  }
  auto* drag = dynamic_cast<CDragAllOver*>(task);
  if (drag && drag->GetStartWindow() == dynamic_cast<CWindow*>(GetWindow()) && record == shownObject) return false;
  return table->DragIsValid(where, task);
}

void CCustHistory::DragNotValid(CDragCats* task) {
  if (table) table->DragNotValid(task);
}

// ---- Filters

void CCustHistory::ReadKindSwitches() {
  showQuotes = CanSee(kHistPrivQuotes);
  showInvoices = CanSee(kHistPrivInvoices);
  showMemos = CanSee(kHistPrivMemos);
  showLinks = CanSee(kHistPrivLinks);
  showEMails = CanSee(kHistPrivEMails);
}

void CCustHistory::SetKindShown(unsigned short kind, bool shown) {
  switch (kind) {
    case kHistKindQuote: showQuotes = shown; break;
    case kHistKindInvoice: showInvoices = shown; break;
    case kHistKindMemo: showMemos = shown; break;
    case kHistKindLink: showLinks = shown; break;
    case kHistKindEMail: showEMails = shown; break;
    default: break;
  }
}

// A kind not listed here is never shown, so ShouldAdd turns away any record that is not a history
// kind.
bool CCustHistory::GetKindShown(unsigned short kind) const {
  switch (kind) {
    case kHistKindQuote: return showQuotes;
    case kHistKindInvoice: return showInvoices;
    case kHistKindMemo: return showMemos;
    case kHistKindLink: return showLinks;
    case kHistKindEMail: return showEMails;
    default: return false;
  }
}

// ---- Notices

void CCustHistory::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CPtrArray<CDBObject>* rows = displayList ? displayList->GetList() : nullptr;
  if (provider == rows && rows) {
    if (reason == kArrInserted) {
      auto* row = static_cast<CHistObject*>(rows->NthItem(*static_cast<long*>(info)));
      CDBResObject* record = row ? row->GetRecord() : nullptr;
      if (record && record->GetBlockStart() == kHistKindLink) static_cast<CFileLink*>(record)->PreFlightDisplay(0);
    } else if (reason == kArrDeleted) {
      const auto* gone = static_cast<const ArrDeleteInfo*>(info);
      // `item` points at the array's slot and not at the row, so it is followed once more to reach
      // the row. The row still exists at this point and can say whether its record is being
      // destroyed, which decides how the pane lets go of it.
      auto* row = gone && gone->item ? *static_cast<CHistObject* const*>(gone->item) : nullptr;
      if (shownObject && row && row->GetRecord() == shownObject) DropShownObject(row->IsRecordGoing());
    }
    return;
  }
  if (reason == kArrInserted &&
      std::find(customerArrays.begin(), customerArrays.end(), provider) != customerArrays.end()) {
    if (!built) return;
    auto* array = static_cast<CPtrArray<CDBObject>*>(provider);
    auto* record = dynamic_cast<CDBResObject*>(array->NthItem(*static_cast<long*>(info)));
    // Outside the page's own work, a record that passes the filters is sorted in, shown at once
    // and marks the page changed. While `busy` is set it only gets its row, as the code that holds
    // the flag does the rest. SetObject needs the row, so it comes after the adding.
    if (CheckToAddDisplay(record) && !busy) {
      SortObjects(1);
      SetObject(record, 0, 1);
      SetChanged(true);
    }
    return;
  }
  // Other notices from the customer's lists end here and do not reach the parent class.
  if (std::find(customerArrays.begin(), customerArrays.end(), provider) != customerArrays.end()) return;
  switch (reason) {
    case kUserLevelChanged:
      if (provider == gUserPrefs) {
        // The record is closed and the focus brought to the table before the rows are rebuilt for
        // the new user level.
        SetObject(nullptr, 0, 1);
        if (table) table->BecomeGopher(true);
        BuildDisplayList();
        return;
      }
      break;
    case kIconButtonStateChanged:
      if (provider == GetSummaryButton()) {
        ToggleAllRows(GetSummaryButton()->GetState());
        return;
      }
      break;
    case kRedrawNotice:
      if (table) table->Refresh();
      return;
    case kChangeResigned:
      if (provider == shownObject) {
        auto* successor = static_cast<CDBResObject*>(static_cast<CDBObject*>(info));
        CancelDependency(shownObject);
        shownObject = successor;
        if (shownObject) DependUpon(shownObject);
        if (current == Slot::kLink) linkPane->DisplayInfo(shownObject);
        else if (CCustInfoPane* pane = GetCurrentPane()) pane->DisplayInfo(shownObject);
        return;
      }
      break;
    case kEMailChanged:
      SetChanged(true);
      RefreshObjectCell(dynamic_cast<CDBResObject*>(provider), -1);
      return;
    case kEMailActionChanged:
    // Reading a mail redraws its row but does not mark the page changed. The row keeps its place
    // until the next sort, even though its done flag may have turned.
    case kEMailReadChanged:
      RefreshObjectCell(dynamic_cast<CDBResObject*>(provider), -1);
      return;
    case kTextChanged:
      if (shownObject) shownObject->SetResState(kResStateChanged, true);
      break;
    case kTableSelectionChanged:
      // Only a selection made by the user is followed: while SetObject selects the row itself,
      // `showing` is set. SelectedRow is below zero when nothing is selected, which closes the
      // shown record. The last argument is 0 because the table already has the selection.
      if (provider == table && !showing && ReallyVisible() && GetCustObject()) {
        const long row = table->SelectedRow();
        SetObject(row >= 0 ? NthCustObject(long(row) + 1) : nullptr, 0, 0);
        return;
      }
      break;
    case kBurGainedTarget:
      if (FocusInside()) AddMenus();
      break;
    case kBurGaveUpTarget:
      if (!FocusInside()) RemoveMenus();
      break;
    default: break;
  }
  // Cases that end with a break are passed on to the parent class, while those that return have
  // been dealt with in full.
  CCustPane::ProviderChanged(provider, reason, info);
}
