/*
 * Stands in for the real customer window so that a test can drive a document without any user
 * interface. Most overrides either add a short text to a log or answer from a public field that
 * the test sets beforehand. The document owns the window it gets from `Make`, so a test reaches
 * that same window through `Last()`. Calls about building and display go to `calls`, while the
 * drag and drop part goes to `drops`, each in the order of arrival. `TestWindowMaker` must be
 * alive before the document asks for its window, or `Make` is not the maker in use.
 */
#pragma once
// A customer window as its document sees it, for the tests: it answers
// what a test sets and notes every call the document makes into it.

#include <string>
#include <vector>

#include "contacts/records/CCustInfoWindow.h"
#include "framework/core/Failures.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"

namespace recordstest {

class TestCustWindow : public CCustInfoWindow {
 public:
  // The last window the installed maker made; null after it is deleted.
  static TestCustWindow*& Last() {
    // A static inside an inline member gives one shared pointer even when several test sources
    // include this header. It is returned by reference so that `Make` and the destructor can
    // assign to it.
    static TestCustWindow* last = nullptr;
    return last;
  }
  static std::unique_ptr<CCustInfoWindow> Make(CCustInfo*) {
    auto window = std::make_unique<TestCustWindow>();
    // The plain pointer is taken before ownership leaves with the return value. A second call
    // points `Last()` at the newer window and leaves the older one alive.
    Last() = window.get();
    return window;
  }
  ~TestCustWindow() override {
    // Only the window that `Last()` names may clear it. Deleting an older window after a newer one
    // was made leaves the newer one reachable.
    if (Last() == this) Last() = nullptr;
  }

  void Build(bool early) override {
    // Noted before the failure, so a test with `failBuild` set still sees that building was tried,
    // and whether it was early.
    calls.push_back(early ? "build early" : "build");
    if (failBuild) Failure(-108, 0);
  }
  void DisplayCustomer(long addressIndex) override { calls.push_back("display " + std::to_string(addressIndex)); }
  void RebuildContactMenu() override { calls.push_back("contact menu"); }
  void RedisplayCustomer() override { calls.push_back("redisplay"); }
  CString GetTitle() override { return CString(title.c_str()); }
  void SetTitle(const CString& t) override { title = static_cast<const char*>(t); }
  long AskSaveBeforeOther(ConstStringPtr message, short otherButton, short saveButton, short cancelButton) override {
    // The message is a length-prefixed string: byte 0 holds the length and the text starts at byte
    // 1. Passing the length means no ending null is needed.
    asked.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    // Replaced at each question, in parameter order, while `asked` keeps growing; `buttons`
    // therefore belongs to the last text in `asked`.
    buttons = {otherButton, saveButton, cancelButton};
    return answer;
  }
  void CancelCustomerDependency() override { calls.push_back("cancel dependency"); }
  void DependUponCustomer(CCustomer*) override { calls.push_back("depend"); }
  bool Validate() override { return valid; }
  void CollectData() override { calls.push_back("collect"); }
  bool GetNewEMailsFlag() override { return newEMails; }
  void SetNewEMailsFlag(bool on) override { newEMails = on; }
  CString GetCompanyField() override { return CString(company.c_str()); }
  CString GetFirstNameField() override { return CString(first.c_str()); }
  CString GetLastNameField() override { return CString(last.c_str()); }
  short GetPageNumber() override { return page; }
  bool IsWindowProvider(CCollaborator* provider) override { return provider == asProvider; }
  void ApplyViewRestrictions() override { calls.push_back("restrict"); }
  CDBResObject* GetHistoryShownObject() override { return shown; }
  // `shown` starts as null, so without the first check a null object would count as shown.
  bool ObjectCurrentlyShown(CDBResObject* object) override { return object && object == shown; }
  bool UsingQuoteOrInvoice(CDBResObject*) override { return false; }
  void Activate() override { calls.push_back("activate"); }
  void HoldRebuilding(bool hold) override { calls.push_back(hold ? "hold" : "release"); }
  void CheckToRemoveDisplay(CDBResObject*) override { calls.push_back("undisplay"); }
  void QuoteHeaderIDChanged(CDBResObject*) override {}
  void InvoiceHeaderIDChanged(CDBResObject*) override {}
  void AddressIDChanged(long, long) override {}
  void MemoIDChanged(CDBResObject*) override {}
  // Commands offered to the window first; it keeps them when told.
  bool DoCommand(long command) override {
    // Noted whether or not the window keeps the command, so a test can see what was offered even
    // when the answer is false.
    commands.push_back(command);
    return keepsCommands;
  }
  void GetWindowRect(Rect* rect) override { *rect = windowRect; }
  short GetAddressPageWidth() override { return addressWidth; }

  // ---- Showing and drops: what a test sets, and the pages' part noted
  // in `drops`. A page that takes an object reads the rest of the stream.
  void ShowAddressID(long addressID) override { shownAddress = addressID; }
  void SelectHistoryObject(CDBResObject* record) override { selected = record; }
  void DeselectHistoryObject(CDBResObject* record) override { deselected = record; }
  bool DocLinksDragIsValid(Point, CDragCats*) override { return docLinksAccept; }
  bool HistoryDragIsValid(Point, CDragCats*) override {
    drops.push_back("history highlights");
    return historyAccepts;
  }
  bool LinksPageVisible() override { return linksVisible; }
  void LinksInstall1Clone(unsigned short tag, Point*, long*, CDBStream* stream) override { Took("links", tag, stream); }
  CDBObject* DocLinksInstall1Clone(unsigned short tag, Point*, long*, CDBStream* stream) override {
    Took("document links", tag, stream);
    return nullptr;
  }
  void ProfileInstall1Clone(unsigned short tag, Point*, long*, CDBStream* stream) override {
    Took("profile", tag, stream);
  }
  // The record is filled in even when `inTable` is false, so the two fields can be set
  // independently.
  bool HistoryTableAt(Point, CDBResObject** record) override {
    *record = rowRecord;
    return inTable;
  }
  CDBResObject* GetShownQuoteTarget() override { return quoteShown; }
  void QuotePreInstallClones() override { drops.push_back("pre"); }
  void QuotePostInstallClones() override { drops.push_back("post"); }
  CDBObject* QuoteInstall1Clone(unsigned short tag, Point* where, long*, CDBStream* stream) override {
    // A caller may pass no point; `quoteWhere` then keeps its earlier value.
    if (where) quoteWhere = *where;
    Took("quote", tag, stream);
    return nullptr;
  }
  // Shared by the page overrides that accept an object. Tag 5 on the links page is noted as "links
  // 5".
  void Took(const char* page, unsigned short tag, CDBStream* stream) {
    drops.push_back(std::string(page) + " " + std::to_string(tag));
    // With 120 bytes stored and the position at 20, the remaining 100 are read with no buffer to
    // receive them. When nothing is left, no read is made.
    const long rest = stream->GetStoredLength() - stream->GetLoadPosition();
    if (rest > 0) stream->LoadPart(nullptr, rest);
  }

  std::vector<std::string> drops;
  long shownAddress = 0;
  CDBResObject* selected = nullptr;
  CDBResObject* deselected = nullptr;
  bool docLinksAccept = false;
  bool historyAccepts = true;
  bool linksVisible = false;
  bool inTable = false;
  CDBResObject* rowRecord = nullptr;
  CDBResObject* quoteShown = nullptr;
  Point quoteWhere{0, 0};

  std::vector<std::string> calls;
  std::vector<long> commands;
  bool keepsCommands = false;
  std::vector<std::string> asked;
  std::vector<short> buttons;
  long answer = cmdChoose2First;
  bool valid = true;
  bool failBuild = false;
  bool newEMails = false;
  std::string title = "Acme", company, first, last;
  short page = 0;
  CCollaborator* asProvider = nullptr;
  CDBResObject* shown = nullptr;
  Rect windowRect{40, 20, 500, 700};
  short addressWidth = 300;
};

// Installs the test window's maker for a test's life.
class TestWindowMaker {
 public:
  TestWindowMaker() { SetCustInfoWindowMaker(&TestCustWindow::Make); }
  // Clears the maker instead of putting back an earlier one, so two of these must not overlap: the
  // end of the inner one would leave the outer one without its maker.
  ~TestWindowMaker() { SetCustInfoWindowMaker(nullptr); }
  // A copy's destructor would clear the maker while the first object still counted on it.
  TestWindowMaker(const TestWindowMaker&) = delete;
  TestWindowMaker& operator=(const TestWindowMaker&) = delete;
};

}  // namespace recordstest
