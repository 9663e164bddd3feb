// The commands of every customer list window: import and export, colour
// labels, merging, moving and copying customers, the change of
// salesperson and dialling. The dialogs of the contact windows are asked
// through CCustListForms; services of other parts of the program that
// these commands start (the import dialog, templates, translators, merge
// runs, help) answer further up the chain of command.

#include <cstring>
#include <memory>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/ContactRecordServices.h"
#include "contacts/records/CustListForms.h"
#include "contacts/records/CustomerDocCommands.h"
#include "contacts/records/CustListTable.h"
#include "contacts/records/CustomerMoves.h"
#include "contacts/records/NewCustomer.h"
#include "documents/links/FileLinkOpen.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/cursors/Cursors.h"
#include "platform/files/Files.h"
#include "store/objects/CObjectList.h"
#include "todo/records/CTodoDoc.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/menus/LabelMenus.h"
#include "util/files/MergeFileNames.h"
#include "util/text/WebTexts.h"

namespace {
CCustListForms* gCustListForms = nullptr;  // not owned
}  // namespace

void SetCustListForms(CCustListForms* forms) { gCustListForms = forms; }
CCustListForms* GetCustListForms() { return gCustListForms; }

namespace custdoc_commands {

constexpr long kCmdImport = 2050;
constexpr long kCmdImportProps = 2056;
constexpr long kCmdExportText = 2052;
constexpr long kCmdExportTextToo = 2600;
constexpr long kCmdFirstTranslator = 2601;
constexpr long kCmdLastTranslator = 2699;
constexpr long kCmdChangeSalesperson = 2069;
constexpr long kCmdMergeFieldNames = 2076;
constexpr long kCmdMoveOrCopy = 2078;
constexpr long kCmdDial = 3073;
constexpr short kMergeMenu = 100;

// Importing changes customers, their properties and their records: each of
// these functions must be open to change, asked in this order.
constexpr long kImportFunctions[] = {100, 1000, 1001, 1002, 1004, 1003};
constexpr long kExportFunction = 1005;

// The two-choice questions: all shown customers (2320) or the selected
// ones (2321).
constexpr short kQuestionList = 2002;
constexpr short kExportQuestion = 24;
constexpr short kLabelMergeQuestion = 51;
constexpr short kButtonTitles = 2003;
constexpr short kExportAllTitle = 59;
constexpr short kMergeAllTitle = 73;
constexpr short kSelectedTitle = 76;
constexpr short kCancelTitle = 2;

constexpr short kSalespersonMessage = 46;
constexpr OSType kLabelTemplateType = FourCC("LTmp");

// Log kinds and change bits of a change of salesperson.
constexpr unsigned char kLogAddress = 2;
constexpr unsigned char kLogMemo = 3;
constexpr unsigned long kAddressSalespersonBit = 0x20;
constexpr unsigned long kHistorySalespersonBit = 1;
// The user switch that presets files of their own.
constexpr unsigned char kOwnFilesWord = 2;
constexpr unsigned long kOwnFilesMask = 0x2000;

CPropsDoc* CommandProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// The menu and item of a command given by its place in a menu, else 0.
short MenuOfCommand(long command, short* item) {
  *item = 0;
  if (command >= 0) return 0;
  const long place = -command;
  *item = short(place % 65536);
  return short(place / 65536);
}

void ReleaseTable(CCustListTable* table) {
  try {
    table->SetSuspendFilter(false);
  } catch (const CException&) {
    table->SetSuspendSort(false);
    throw;
  }
  table->SetSuspendSort(false);
}

// Runs `work` with the table's sorting and filtering held, so that rows do
// not jump or vanish under a command that walks them; both come back also
// when the work fails, and then the work's failure is the one passed on.
template <class Work>
void WithTableHeld(CCustListTable* table, Work work) {
  if (!table) {
    work();
    return;
  }
  table->SetSuspendSort(true);
  table->SetSuspendFilter(true);
  try {
    work();
  } catch (...) {
    try {
      ReleaseTable(table);
    } catch (const CException&) {
    }
    throw;
  }
  ReleaseTable(table);
}

std::vector<CCustomer*> Selection(CCustomerDoc* doc) {
  CCustListTable* table = doc->GetTable();
  return table ? table->GetSelectedCustomers() : std::vector<CCustomer*>{};
}

// A list of the customers that does not own them.
std::unique_ptr<CObjectList> ListOf(const std::vector<CCustomer*>& customers) {
  auto list = std::make_unique<CObjectList>(false, false, false, false);
  for (CCustomer* c : customers) list->Append(c);
  return list;
}

// With a selection, the two-choice question decides between every shown
// customer and the selected ones; false when it was cancelled.
bool ChooseShownOrSelected(CCustomerDoc* doc, short question, short allTitle, bool* selectedOnly) {
  *selectedOnly = false;
  if (Selection(doc).empty()) return true;
  const long answer = Choose2DialogString(kQuestionList, question, allTitle, kSelectedTitle, kCancelTitle);
  if (answer == cmdChoose2Other) return true;
  if (answer != cmdChoose2First) return false;
  *selectedOnly = true;
  return true;
}

void ForgetFoundAddresses(CObjectList* list) {
  for (long i = 1; i <= list->GetNumItems(); ++i)
    if (auto* c = dynamic_cast<CCustomer*>(list->NthItem(i))) c->SetFoundAddr(0);
}

// The customer's own file opened without a window, rewritten and saved;
// the listed customer is then replaced by a list-depth copy of the result.
void ChangeSalesperson1(CCustomer* customer, CPropsDoc* props, unsigned long number, const CString& name,
                        bool history) {
  CCustInfo doc(customer->Copy(), kLoadMaskFull, false, false, true);
  plat::FSSpec spec{};
  long sub = 0;
  customer->GetFileSpec(&spec, &sub);
  doc.OpenFSFile(&spec);
  if (!GiveSalesperson(&doc, props, number, name, history)) return;
  doc.SaveAllLists();
  CCustomer* working = doc.GetCustObject();
  if (gTodoDoc) gTodoDoc->CheckCustTodos(working, true, true);
  CCustomer* listed = working->Copy();
  listed->SetDataDepth(kCustDepthListEntry);
  listed->SetFileSaveDoc(nullptr);
  customer->HandInResignation(listed);
}

void ChangeSalesperson(CCustomerDoc* listDoc) {
  CPropsDoc* props = CommandProps();
  CCustListForms* forms = GetCustListForms();
  if (!props || !props->IsMasterUser() || !forms) return;
  long userIndex = 0;
  bool history = false;
  if (!forms->ChooseSalesperson(&userIndex, &history)) return;
  CUser* user = props->Users()->GetUserByIndex(userIndex);
  if (!user) return;
  const unsigned long number = user->GetUserNum();
  const CString name = user->GetName();
  const std::vector<CCustomer*> selected = Selection(listDoc);
  CObjectList* shown = listDoc->GetDisplayList();
  const long count = shown->GetNumItems();
  // The waiter clears gWaiter when it goes, also when a failure passes.
  auto waiter = std::make_unique<CProgressStatus>(kSalespersonMessage, CWaitStatus::kCancellable, true, 0);
  gWaiter = waiter.get();
  WithTableHeld(listDoc->GetTable(), [&] {
    for (CCustomer* customer : selected) {
      waiter->SetStage(0, shown->Offset(customer), count);
      // Logged changes wait until the customer is done, then go to the
      // log together.
      props->SetSuspendLogging(1);
      try {
        ChangeSalesperson1(customer, props, number, name, history);
      } catch (...) {
        try {
          props->SetSuspendLogging(0);
        } catch (const CException&) {
        }
        throw;
      }
      props->SetSuspendLogging(0);
    }
  });
}

void ImportCustomers(CCustomerDoc* doc, long command) {
  if (CPropsDoc* props = CommandProps())
    for (long function : kImportFunctions)
      if (!props->Privileges()->CanChange(function, true)) return;
  // The import dialog belongs to the import service above the records.
  WithTableHeld(doc->GetTable(), [&] { doc->CSubMultiFile::DoCommand(command); });
}

void ExportCustomers(CCustomerDoc* doc) {
  if (CPropsDoc* props = CommandProps())
    if (!props->Privileges()->CanSee(kExportFunction, true)) return;
  bool selectedOnly = false;
  if (!ChooseShownOrSelected(doc, kExportQuestion, kExportAllTitle, &selectedOnly)) return;
  if (!selectedOnly) {
    doc->ExportList(doc->GetDisplayList());
    return;
  }
  std::unique_ptr<CObjectList> list = ListOf(Selection(doc));
  doc->ExportList(list.get());
}

void ExportThroughTranslator(CCustomerDoc* doc, long command) {
  if (CPropsDoc* props = CommandProps())
    if (!props->Privileges()->CanSee(kExportFunction, true)) return;
  ForgetFoundAddresses(doc->GetCustList());
  bool selectedOnly = false;
  if (!ChooseShownOrSelected(doc, kExportQuestion, kExportAllTitle, &selectedOnly)) Failure(kFailCancelled, 0);
  // The translators answer further up the chain.
  doc->CSubMultiFile::DoCommand(command);
}

void LabelSelection(CCustomerDoc* doc, short label) {
  plat::SetCursorID(plat::kWatchCursor);
  WithTableHeld(doc->GetTable(), [&] { LabelCustomers(Selection(doc), label); });
}

void MergeCustomers(CCustomerDoc* doc, long command) {
  WithTableHeld(doc->GetTable(), [&] {
    FileRef ref{};
    plat::FInfo info{};
    if (!GetMergeFileRef(command, &ref, &info)) return;
    if (info.fdType == kLabelTemplateType) {
      bool selectedOnly = false;
      if (!ChooseShownOrSelected(doc, kLabelMergeQuestion, kMergeAllTitle, &selectedOnly)) return;
    }
    // The merge runs answer further up the chain.
    doc->CSubMultiFile::DoCommand(command);
  });
}

void MoveOrCopySelection(CCustomerDoc* doc) {
  CCustListTable* table = doc->GetTable();
  if (!doc->GetWindow() || !table) return;
  plat::FSSpec dest{};
  bool toGroup = false;
  if (!PickMoveToDest(&dest, &toGroup)) return;
  std::unique_ptr<CObjectList> list = ListOf(table->GetSelectedCustomers());
  WithTableHeld(table, [&] { MoveCustListTo(list.get(), &dest, toGroup); });
  table->ClearSelection();
  doc->SetChangedCustomer(true);
}

void DialSelection(CCustomerDoc* doc) {
  const std::vector<CCustomer*> selected = Selection(doc);
  if (selected.empty()) return;
  plat::SetCursorID(plat::kWatchCursor);
  CString numbers;
  for (CCustomer* c : selected) AppendCustsPhoneNumbers(c, numbers, 0);
  FileRef ref{};
  long sub = 0;
  selected.back()->GetFileSpec(&ref, &sub);
  if (CLinkApplication* app = LinkApplication()) app->Dial(numbers, 1, ref, sub);
}

}  // namespace custdoc_commands

using namespace custdoc_commands;

bool GiveSalesperson(CCustInfo* doc, CPropsDoc* props, unsigned long number, const char* name, bool history) {
  CCustomer* working = doc->GetCustObject();
  const CString customerName = working->GetName();
  bool changed = false;
  CObjectList* addresses = working->GetAddressList();
  for (long i = 1; addresses && i <= addresses->GetNumItems(); ++i) {
    auto* address = dynamic_cast<CAddress*>(addresses->NthItem(i));
    if (!address) continue;
    // A matching number with another name (read from an older file) is
    // rewritten too. Current files keep no name: an empty one is no
    // difference, or every address would be rewritten and logged again.
    const CString& shown = address->GetSalesmanName();
    if (address->GetSalesmanNum() == number && (shown.IsEmpty() || std::strcmp(shown, name) == 0)) continue;
    address->SetSalesmanNum(number);
    address->SetSalesmanName(name);
    address->SetResState(kResStateChanged, true);
    const LogChange change{0, kAddressSalespersonBit};
    props->AddLogChange(&change, doc, kLogAddress, customerName, address->GetWholeContact());
    changed = true;
  }
  if (history) {
    CObjectList* memos = working->GetMemoList();
    for (long i = 1; memos && i <= memos->GetNumItems(); ++i) {
      auto* memo = dynamic_cast<CMemo*>(memos->NthItem(i));
      if (!memo || memo->GetSalesmanNum() == number) continue;
      memo->SetSalesmanNum(number);
      memo->SetResState(kResStateChanged, true);
      const LogChange change{0, kHistorySalespersonBit};
      props->AddLogChange(&change, doc, kLogMemo, customerName, memo->GetSubject(1, 1));
      changed = true;
    }
  }
  if (changed) doc->SetChanged(true);
  return changed;
}

void CCustomerDoc::DoCommand(long command) {
  short item = 0;
  const short menu = MenuOfCommand(command, &item);
  if (command == cmdNoLabel || menu == kLabelMenu) {
    LabelSelection(this, command == cmdNoLabel ? 0 : MenuitemToLabel(item));
    return;
  }
  if (menu == kMergeMenu) {
    MergeCustomers(this, command);
    return;
  }
  switch (command) {
    case kCmdCustListNew:
      // Where it is saved is asked at its first save; a contact-group
      // window gives its own file instead.
      MakeNewCustomerDoc(nullptr);
      return;
    case kCmdImport:
    case kCmdImportProps:
      ImportCustomers(this, command);
      return;
    case kCmdExportText:
    case kCmdExportTextToo:
      ExportCustomers(this);
      return;
    case kCmdChangeSalesperson:
      ChangeSalesperson(this);
      return;
    case kCmdMergeFieldNames:
      CopyMergeFieldNames();
      return;
    case kCmdMoveOrCopy:
      MoveOrCopySelection(this);
      return;
    case kCmdDial:
      DialSelection(this);
      return;
    default:
      break;
  }
  if (command >= kCmdFirstTranslator && command <= kCmdLastTranslator) {
    ExportThroughTranslator(this, command);
    return;
  }
  // Printing, printing through templates and help: the document's base and
  // the services above it.
  CSubMultiFile::DoCommand(command);
}

void CCustomerDoc::ExportList(CObjectList* list) {
  // The delimited-text export dialog is the export service's; until it
  // answers, the commands that reach here are not enabled.
  ForgetFoundAddresses(list);
}

bool PickMoveToDest(plat::FSSpec* dest, bool* toGroup) {
  CCustListForms* forms = GetCustListForms();
  if (!forms) return false;
  plat::FSSpec spec{};
  bool ownFiles = CurrentUserSwitch(kOwnFilesWord, kOwnFilesMask);
  bool existingGroup = false;
  if (!forms->SaveContactWhere(&spec, &ownFiles, &existingGroup)) return false;
  if (!ownFiles) {
    if (!existingGroup && !forms->SaveNewContactGroup(&spec)) return false;
    *dest = spec;
    *toGroup = true;
    return true;
  }
  plat::FSSpec folder{};
  if (!GetFolder(&folder)) return false;
  plat::CatInfo info;
  if (plat::GetCatInfo(folder, &info) != plat::noErr || !info.isFolder) return false;
  *dest = plat::FSSpec{};
  dest->vRefNum = folder.vRefNum;
  dest->parID = info.dirID;
  *toGroup = false;
  return true;
}
