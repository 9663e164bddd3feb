#include "app/main/CQuoteApp.h"

#include "app/main/CQuoteAppTransfer.h"
#include "comms/Networking.h"
#include "app/main/CQuoteCustomerServices.h"
#include "contacts/CCustListPane.h"
#include "contacts/ContactForms.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CustListForms.h"
#include "contacts/records/CustListTable.h"
#include "contacts/window/CCustWindow.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/CFile.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/links/LinkDiscardMaker.h"
#include "documents/links/LinkDragReader.h"
#include "documents/links/LinkIds.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/controls/CDateSlider.h"
#include "ui/controls/PanelColours.h"
#include "ui/dialogs/CLogWindowDir.h"
#include "ui/dialogs/CScanDialogs.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/drag/CDragStrayCats.h"
#include "ui/drag/OpenDragFile.h"
#include "ui/menus/CRecentMenu.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/text/CTextClipboard.h"
#include "ui/menus/FormatMenus.h"
#include "ui/dialogs/CChooseFileDir.h"
#include "ui/text/CEditText.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/files/OfficeScan.h"
#include "util/dates/DateTime.h"
#include "app/office/OfficeFolderScan.h"
#include "app/office/OfficeRegistries.h"
#include "contacts/records/BusinessRecords.h"
#include "documents/office/CPropsDoc.h"
#include "prefs/CApplPrefs.h"
#include "todo/records/CTodoDoc.h"
#include "mail/records/CMailCentre.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceListTransfer.h"
#include "products/window/CEditSalesTaxGroup.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPriceListWind.h"
#include "prefs/PrefsRegistration.h"
#include "prefs/window/PrefsWindowDialogs.h"

CQuoteApp::CQuoteApp() : todayStart(StartOfToday()) {
  gUserPreferences = this;
  gAppDocServices = this;
  SetLinkApplication(this);
  gTemplateItemMaker = this;
  // The office files' types follow their names' extensions.
  InstallFileTypeResolver();
  InstallScanDialogs();
  // What the layers below the windows tell the user or ask: the scans'
  // alias questions and the shared-resource alert among them.
  InstallStandardDialogService();
  // Drags of file links copy the linked files where they are dropped.
  InstallLinkDragReader();
  // Hot links in dropped or pasted objects are read past where they do not go.
  InstallLinkDiscardMaker();
  RegisterPrefsClasses();
  RegisterBusinessRecords();
  dragFileActions = MakeDragFileActions();
  gDragFileActions = dragFileActions.get();
  customerServices = std::make_unique<CQuoteCustomerServices>();
  custListPaneMaker = std::make_unique<CCustListPaneMaker>();
  SetCustListTableMaker(custListPaneMaker.get());
  SetPriceListWindowMaker(MakePriceListWind);
  SetPriceListMadeHook(MarkCatPriceMenuStale);
  // The lists import and export through the dialogs of the reports.
  SetPriceListTransfer(QuoteAppTransfer());
  // Products open their info windows through the window layer.
  InstallPriceInfoDocs();
  // Custom quote lines ask for their taxes in the price lists' tax dialog.
  InstallQuoteLineTaxDialog();
  contactForms = std::make_unique<CContactForms>();
  SetCustListForms(contactForms.get());
  // Customer documents the user opens show in the customer window.
  SetCustInfoWindowMaker(&CCustWindowLink::Make);
  // The preference records' dialogs; tests that answer them install their own.
  if (!gPrefsDialogs) {
    ownPrefsDialogs = std::make_unique<PrefsWindowDialogs>();
    gPrefsDialogs = ownPrefsDialogs.get();
  }
}

CQuoteApp::~CQuoteApp() {
  tcpPurgeChore.reset();
  if (holdsNetworking) VQ_OTDeinit();
  holdsNetworking = false;
  // Documents the application owns go before the framework deletes the
  // directors it still lists.
  // A store still open (the program ended without quitting) goes with it.
  CMailCentre::DisposeMailCentre();
  if (gTodoDoc == todoDoc) gTodoDoc = nullptr;
  delete todoDoc;
  todoDoc = nullptr;
  DisposePropsDoc();
  delete applPrefs;
  applPrefs = nullptr;
  if (gUserPrefs == userPrefs) gUserPrefs = nullptr;
  delete userPrefs;
  userPrefs = nullptr;
  if (gPrefsDialogs == ownPrefsDialogs.get()) gPrefsDialogs = nullptr;
  if (gApp == this) gApp = nullptr;
  if (gUserPreferences == this) gUserPreferences = nullptr;
  if (gAppDocServices == this) gAppDocServices = nullptr;
  if (LinkApplication() == this) SetLinkApplication(nullptr);
  if (gTemplateItemMaker == this) gTemplateItemMaker = nullptr;
  if (gDragFileActions == dragFileActions.get()) gDragFileActions = nullptr;
  if (GetCustListTableMaker() == custListPaneMaker.get()) SetCustListTableMaker(nullptr);
  RemovePriceInfoDocs();
  RemoveQuoteLineTaxDialog();
  if (GetPriceListWindowMaker() == MakePriceListWind) {
    SetPriceListWindowMaker(nullptr);
    SetPriceListMadeHook(nullptr);
  }
  if (GetPriceListTransfer() == QuoteAppTransfer()) SetPriceListTransfer(nullptr);
  if (GetCustListForms() == contactForms.get()) SetCustListForms(nullptr);
  if (GetCustInfoWindowMaker() == &CCustWindowLink::Make) SetCustInfoWindowMaker(nullptr);
  delete gWindowMenu;
  delete gExternalDrag;
  gExternalDrag = nullptr;
  delete gRecentMenu;
  gRecentMenu = nullptr;
}

std::unique_ptr<CBartender> CQuoteApp::NewBartender(short barId) {
  // Localised and drawn once the machine preferences have chosen the
  // language; complete once the user's record is loaded.
  CBartenderQ::cUserPrefsReady = false;
  return std::make_unique<CBartenderQ>(barId);
}

void CQuoteApp::MakeLogWindow() { ::MakeLogWindow(); }

void CQuoteApp::MakeClipboard() {
  // A director of the application, which deletes it with the others; the
  // window needs the desktop the window layer made.
  if (!gClipboard && gDesktop) new CTextClipboard(true);
  CApplication::MakeClipboard();
}

// ---- What links ask of the application.

void CQuoteApp::ScanAppFolder(short scanKind) {
  // Only the start-up acts on the shared-resource check's answer.
  office::ScanAppFolder(scanKind);
}

std::vector<DirRef> CQuoteApp::GetOfficeFolders() {
  std::vector<DirRef> folders;
  for (long i = 1; i <= officeFolders->GetNumItems(); ++i) {
    DirRef folder;
    officeFolders->GetArrayItem(&folder, i);
    folders.push_back(folder);
  }
  return folders;
}

bool CQuoteApp::ChooseFileFromList(CArray* files, ConstStringPtr name, const char* message, FileRef* chosen) {
  // The dialog copies a whole entry, which begins with its FileRef.
  std::vector<unsigned char> entry(std::size_t(std::max<long>(files->GetElementSize(), long(sizeof(FileRef)))));
  if (!::ChooseFileFromList(files, kGenericDocIcon, entry.data(), 0, kScanAll, name, message)) return false;
  std::memcpy(chosen, entry.data(), sizeof(FileRef));
  return true;
}

bool CQuoteApp::FindLostFile(ConstStringPtr name, OSType fileType, short choiceMode, plat::FSSpec* found) {
  FileRef ref;
  const short flags = (choiceMode & kLinkChoiceAsks) ? kLostFileAsk : 0;
  // A registered name becomes a path only through the checked conversion.
  return ::FindLostFile(name, &ref, fileType, nullptr, flags, nullptr) && FileRef2FSSpec(ref, found);
}

// ---- A contact inside a group file, from the Recent menu and from links.

void CQuoteApp::FindOrOpenSubContactDoc(const FileRef& groupFile, long subContactID) {
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(groupFile, &spec)) FailOSErr(plat::fnfErr);
  FindOrOpenSubContactDoc(spec, subContactID);
}

CLinkDocument* CQuoteApp::FindOrOpenSubContactDoc(const plat::FSSpec& file, long subFileID) {
  if (!FSSpecExists(file)) FailOSErr(plat::fnfErr);
  return ::FindOrOpenSubContactDoc(file, subFileID);
}

void CQuoteApp::Dial(const CString& /*number*/, short /*kind*/, const FileRef& /*customerFile*/, long /*subFileID*/) {
  FailOSErr(kNoDiallerErr);
}

CMailCentre* CQuoteApp::GetMailCentre() { return CMailCentre::GetMailCentre(); }

long CQuoteApp::UseCount() const { return gOTUseCount; }

void CQuoteApp::Stop() { VQ_OTDeinit(); }

void CQuoteApp::Start() { VQ_OTInit(); }
