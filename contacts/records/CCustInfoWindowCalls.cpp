// What the customer document does for its window: naming it, building it
// for a new customer, the pages callers reach through the document, the
// document's menus and commands, and the context menu. The window itself
// lives in a layer above; everything it shows goes through CCustInfoWindow.

#include <cstring>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustInfoWindow.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CustomerMoves.h"
#include "contacts/records/CustomerRegistry.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/FileLabels.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/menus/CBartender.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/menus/LabelMenus.h"
#include "util/files/FileTypes.h"
#include "util/help/HelpLauncher.h"
#include "util/text/WebTexts.h"

namespace cust_window_calls {

constexpr short kWindowWordList = 2006;
constexpr short kOwnFileWordIndex = 14;
constexpr short kUntitledList = 128;
constexpr short kUntitledIndex = 5;

// These two ids go to SayCant when the window refuses a page; kCustFiles below goes to
// CanDeleteFile, which guards both moving and deleting.
constexpr long kHistoryFunction = 2000;
constexpr long kProfileFunction = 3000;
constexpr long kCustFiles = 100;

constexpr long kCmdSaveAsFile = 6;
constexpr long kCmdPageSetup = 8;
constexpr long kCmdPrint = 9;
constexpr long kCmdCancel = 101;
constexpr long kCmdHelp = 1998;
constexpr long kCmdPostCodeAfter = 2074;
constexpr long kCmdCopyMergeFields = 2090;
constexpr long kCmdMoveOrCopy = 2091;
constexpr long kCmdSaveAndClose = 2180;
constexpr long kCmdFirstHistoryNew = 2240;
constexpr long kCmdLastHistoryNew = 2243;
constexpr long kCmdDeleteCustomer = 2248;

constexpr short kHelpChapter = 43;
constexpr short kHelpSection = 5;

constexpr short kMessages = 2073;
constexpr short kDeleteQuestion = 13;
constexpr short kMoveQuestion = 36;
constexpr short kButtons = 2003;
constexpr short kMoveButton = 70;
constexpr short kCopyButton = 132;
constexpr short kCancelButton = 2;
// The answer of the move-or-copy dialog that means move. DoCommand treats each answer other than
// this one and cmdCancel as a copy.
constexpr long kAnswerMove = 2321;
constexpr short kDeleteButton = 32;

// Null while there is no application object, so callers test the result before they ask for
// privileges.
CPropsDoc* Props() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// The user may see function `id`; without an office everything is seen.
bool MaySee(long id, bool alert) {
  CPropsDoc* props = Props();
  return !props || !props->Privileges() || props->Privileges()->CanSee(id, alert);
}

void SayCant(long id) {
  CPropsDoc* props = Props();
  if (props && props->Privileges()) props->Privileges()->SayCant(id, 1);
}

std::string IndString(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}

// The customer's name, or its first contact's when it has none.
std::string CustomerName(CCustomer* customer) {
  std::string name = static_cast<const char*>(customer->GetName());
  if (name.empty() && customer->GetNumAddresses() > 0) {
    // Its default contact; a customer without a header yet (being made)
    // names the first of its list.
    for (long index : {0L, 1L}) {
      // A contact that cannot be read raises a CException, which is swallowed here so that naming
      // a window does not fail for it. Index 0 is tried first and index 1 only if that raised; if
      // both raise, the name stays empty.
      try {
        name = static_cast<const char*>(customer->GetWholeContact(index));
        break;
      } catch (const CException&) {
        name.clear();
      }
    }
  }
  return name;
}

// The text of a negative menu command: its menu, and its item.
short MenuOfPlace(long command, short* item) {
  *item = 0;
  // A menu place is packed as the negative of menu * 65536 + item. For example, -655363 gives item
  // 3 (655363 % 65536) and menu 10 (655363 / 65536). Ordinary commands, zero or above, give menu 0
  // and item 0.
  if (command >= 0) return 0;
  *item = short((-command) % 65536);
  return short((-command) / 65536);
}

}  // namespace cust_window_calls

// ---- The window's name.

CString GetMyWindName(const CString& fileName, CCustomer* customer) {
  using namespace cust_window_calls;
  // A Str255 keeps its length in byte 0 and its text from byte 1, hence main + 1 and main[0] when
  // it is turned into a std::string.
  Str255 main;
  plat::SetPString(main, static_cast<const char*>(fileName));
  GetFileMainName(main);
  std::string head(reinterpret_cast<const char*>(main + 1), main[0]);
  std::string tail;
  // With the main name "Clients" and a group customer "Miller", the title becomes "Clients:
  // Miller". Otherwise, and also for a null customer, "Clients" moves behind the colon and the
  // list word takes its place in front.
  if (customer && customer->GetSubFileIndexID() != 0) {
    tail = CustomerName(customer);
  } else {
    tail = head;
    head = IndString(kWindowWordList, kOwnFileWordIndex);
  }
  if (tail.empty()) tail = IndString(kUntitledList, kUntitledIndex);
  return CString((head + ": " + tail).c_str());
}

void SetMyWindName(CWindow* window, const CString& fileName, CCustomer* customer) {
  if (!window) return;
  Str255 title, now;
  plat::SetPString(title, static_cast<const char*>(GetMyWindName(fileName, customer)));
  window->GetTitle(now);
  // Compares the length byte plus the text, so "Abc" compares four bytes. Titles of different
  // length already differ in the first byte, and whatever lies behind the text in either buffer
  // does not count.
  if (std::memcmp(title, now, std::size_t(title[0]) + 1) == 0) return;
  window->SetTitle(title);
  // Told after SetTitle, so that a listener reading the window's title gets the new one.
  if (CDocumentServices* services = DocumentServices()) services->WindowTitleChanged(window);
}

CString GetCustWindowFileName(CCustInfo* doc) {
  // A customer of a group file is named after the group file, which its
  // document does not hold open; its own file after that file.
  CCustomer* customer = doc->GetMasterObject();
  const bool inGroup = customer && customer->GetSubFileIndexID() != 0;
  if (!inGroup)
    if (CFile* file = doc->GetFile()) {
      Str255 name;
      file->GetName(name);
      return CString(std::string(reinterpret_cast<const char*>(name + 1), name[0]).c_str());
    }
  // Reached by a group customer, or by a document that has no file open. The name then comes from
  // the file place the customer itself remembers.
  if (customer && customer->HasFileName()) {
    plat::FSSpec spec{};
    long sub = 0;
    customer->GetFileSpec(&spec, &sub);
    return CString(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]).c_str());
  }
  // The last resort for a group customer without a file name of its own. For any other customer
  // the open file was already tried above, so this finds none.
  if (CFile* file = doc->GetFile()) {
    Str255 name;
    file->GetName(name);
    return CString(std::string(reinterpret_cast<const char*>(name + 1), name[0]).c_str());
  }
  return CString();
}

void CCustInfo::SetWindName() {
  if (!custWindow) {
    CSubMultiFile::SetWindName();
    return;
  }
  // The file name follows the master object, but the customer's name is taken from the working
  // customer, so a name collected from the pages shows in the title.
  SetMyWindName(custWindow->GetWindow(), GetCustWindowFileName(this), working);
}

// ---- Building for a new customer.

void CCustInfo::BuildWindow(CDBStream* stream) {
  // A file being read builds its window when its lists are in.
  if (stream || custWindow || !buildWindow || !working) return;
  CheckValidObjects(false);
  BuildCustWindow(false);
  // Tested again because BuildCustWindow may leave the document without a window, as when no maker
  // is installed.
  if (custWindow) custWindow->DisplayCustomer(working->GetBestDefaultIndex());
}

// ---- Pages.

CTogglePane* CCustInfo::GetHist() {
  using namespace cust_window_calls;
  if (!custWindow) return nullptr;
  if (custWindow->HistoryRefused()) {
    SayCant(kHistoryFunction);
    // Failure raises, so a refused user gets the message and the caller's command ends as
    // cancelled. The window is not asked for the pane in that case.
    Failure(kFailCancelled, 0);
  }
  return custWindow->GetHistoryPane();
}

// Follows the same path as GetHist, with the profile's own refusal and function id.
CTogglePane* CCustInfo::GetProfile() {
  using namespace cust_window_calls;
  if (!custWindow) return nullptr;
  if (custWindow->ProfileRefused()) {
    SayCant(kProfileFunction);
    Failure(kFailCancelled, 0);
  }
  return custWindow->GetProfilePane();
}

CTogglePane* CCustInfo::GetLinkInfoPane() { return custWindow ? custWindow->GetLinkInfoPane() : nullptr; }

// The Has methods only ask whether a pane exists, whereas the Get methods above may make it. Use
// these where a look must not create a page.
bool CCustInfo::HasHist() { return custWindow && custWindow->HasHistoryPane(); }
bool CCustInfo::HasProfile() { return custWindow && custWindow->HasProfilePane(); }
bool CCustInfo::HasLinkInfo() { return custWindow && custWindow->HasLinkInfoPane(); }

long CCustInfo::GetShownAddressIndex() {
  if (!custWindow || !working) return 0;
  // Brings the page's entries into the working customer before the address is looked up there, so
  // this query can change the working customer. An id of 0, when no address page is visible, gives
  // index 0.
  custWindow->CollectData();
  const long id = custWindow->GetShownAddressID();
  return id ? working->GetAddrIndexByID(id) : 0;
}

void CCustInfo::SelectAddressIndex(long index) {
  if (!custWindow || !working) return;
  // The window knows addresses by id, not by position, so the index is translated through the
  // working customer's list first.
  custWindow->ShowAddressID(working->GetAddrIDByIndex(index));
}

void CCustInfo::SelectAddressByIndex(long addressIndex) { SelectAddressIndex(addressIndex); }

void CCustInfo::SetViewRestrictions() {
  if (custWindow) custWindow->ApplyViewRestrictions();
}

// ---- Menus and commands.

unsigned char gHistProfitMode = 0;

void CCustInfo::UpdateMenus() {
  using namespace cust_window_calls;
  // The inherited state comes first, so that the enabling and disabling below has the last word
  // over it.
  CSubMultiFile::UpdateMenus();
  if (!gBartender) return;
  for (long command : {kCmdPageSetup, kCmdPrint, kCmdCopyMergeFields}) gBartender->EnableCmd(command);
  if (working) gBartender->CheckMarkCmd(kCmdPostCodeAfter, working->GetPostCodeAfter());
  // Deleting, moving and labelling act on the stored customer, so they are enabled only once the
  // document has a file.
  if (file) {
    // Show File (2092) has no service to show the file yet, so it stays
    // disabled rather than doing nothing.
    for (long command : {kCmdDeleteCustomer, kCmdMoveOrCopy}) gBartender->EnableCmd(command);
    if (gBartender->FindMenuIndex(kLabelMenu) >= 0) {
      EnableLabelMenu(kLabelMenu);
      CheckLabelMenu(master ? master->GetLabel() : short(-1), kLabelMenu);
    }
  }
  if (master && master->GetSubFileIndexID() == -1) gBartender->DisableCmd(kCmdSaveAsFile);
  // The window comes last and can still change what the document set.
  if (custWindow) custWindow->UpdateMenus();
}

void CCustInfo::DoCommand(long command) {
  using namespace cust_window_calls;
  short item = 0;
  const short menu = MenuOfPlace(command, &item);
  // A label arrives either as cmdNoLabel, which means label 0, or as an item of the label menu,
  // whose item number is converted.
  if (command == cmdNoLabel || menu == kLabelMenu) {
    if (file) {
      const short label = command == cmdNoLabel ? 0 : MenuitemToLabel(item);
      plat::FSSpec spec{};
      file->GetFSSpec(&spec);
      // The label is written to the file entry first, then to the objects in memory. Master and
      // working may be the same object, and the test below keeps it from being set twice.
      SetFileLabelInfo(&spec, GetSubFileID(), label);
      if (master) master->SetLabel(label);
      if (working && working != master) working->SetLabel(label);
    }
    CSubMultiFile::DoCommand(command);
    return;
  }
  if (command == kCmdPrint && gHistProfitMode) {
    // The history set the profit table as the print pane: printed as it is.
    if (!printer) MakePrinter();
    // Goes to the base class before the window is asked, because the window's own DoCommand also
    // answers printing. The printer must exist by then.
    CSubMultiFile::DoCommand(command);
    return;
  }
  // The window has first claim on the remaining commands; when it returns true, none of the cases
  // below runs.
  if (custWindow && custWindow->DoCommand(command)) return;
  switch (command) {
    case kCmdPageSetup:
      if (!printer) MakePrinter();
      break;
    case kCmdCancel:
      // The changed mark is cleared before Close, so that closing meets an unchanged document and
      // the edits are dropped.
      SetChanged(false);
      Close(false);
      return;
    case kCmdHelp:
      GoToHelp(kHelpChapter, kHelpSection, 0);
      return;
    case kCmdCopyMergeFields:
      CopyMergeFieldNames();
      return;
    case kCmdMoveOrCopy: {
      // The right to delete is checked before the question, for a copy as well as for a move.
      // Cancelling the question or the choice of destination returns before Move1CustTo is called.
      if (!CanDeleteFile(kCustFiles, true)) return;
      const long answer = Choose2DialogString(kMessages, kMoveQuestion, kMoveButton, kCopyButton, kCancelButton);
      if (answer == cmdCancel) return;
      plat::FSSpec dest{};
      bool toGroup = false;
      if (!PickMoveToDest(&dest, &toGroup)) return;
      Move1CustTo(master, &dest, toGroup, answer == kAnswerMove);
      return;
    }
    case kCmdSaveAndClose:
      // An unchanged document closes without saving. When DoSave returns false, the document stays
      // open with its edits.
      if (GetChanged() && !DoSave()) return;
      Close(false);
      return;
    case kCmdDeleteCustomer: {
      if (!master || !CanDeleteFile(kCustFiles, true)) return;
      // The question names the working customer if there is one, so it shows the name as last
      // collected, while the deletion itself goes to the master.
      std::string text = ReplaceParam(IndString(kMessages, kDeleteQuestion), CustomerName(working ? working : master), 0);
      Str255 message;
      plat::SetPString(message, text.c_str());
      // Nothing of this document is used after the deletion; the method returns at once.
      if (ConfirmDialog(message, kDeleteButton, 0, 0)) custregistry::DeleteCustomer(master);
      return;
    }
    default:
      break;
  }
  // Page setup arrives here with its printer made, together with each command that has no case
  // above.
  CSubMultiFile::DoCommand(command);
}

void CCustInfo::DispatchMouseButton(plat::EventRef event, CView* view) {
  const short menu = custWindow ? custWindow->GetContextMenuID() : short(0);
  CDocumentServices* services = DocumentServices();
  // Only menu ids 1 to 255 go to the services; 0, 256 or a missing service object leaves the click
  // to the base class.
  if (menu > 0 && menu < 256 && services) {
    services->DispatchMouseButton(event, view, window, menu);
    return;
  }
  CSubMultiFile::DispatchMouseButton(event, view);
}
