#pragma once
// The director of a document: its file, its printer and page size, the pane
// that prints it, and its scriptable part. It handles save, save as, revert,
// page setup and print, asks whether to save changes when it closes, answers
// the close, save and print events addressed to it, and tells a script
// recorder what the user did when commands are factored.
//
// Saving, reverting and reading do nothing here; a document subclass fills
// them in.
#include <functional>
#include <string>
#include <string_view>

#include "framework/app/CDirector.h"
#include "framework/documents/CPrintable.h"
#include "framework/scripting/CAppleEventObject.h"

class CApplication;
class CFile;
class CPane;
class CPrinter;

// Document commands.
constexpr long cmdSave = 5;
constexpr long cmdSaveAs = 6;
constexpr long cmdRevert = 7;
constexpr long cmdPageSetup = 8;
constexpr long cmdPrint = 9;

// The save options of closing documents.
constexpr OSType kSaveAsk = FourCC("ask ");
constexpr OSType kSaveYes = FourCC("yes ");
constexpr OSType kSaveNo = FourCC("no  ");

// Alerts and strings.
constexpr short kRevertAlert = 150;
constexpr short kSaveChangesAlert = 151;  // items: 1 save, 2 don't save, 3 cancel
constexpr short kSaveChangesItem = 1;
constexpr short kCancelCloseItem = 3;
constexpr short kDocumentStrings = 128;  // 1 "quitting", 2 "closing"
constexpr short kQuittingText = 1;
constexpr short kClosingText = 2;
constexpr short kTooManyPagesMessage = 4;  // of the general error messages
constexpr short kWrongSaveTypeMessage = 9;
constexpr short kTooManyPages = 128;
constexpr short kMaxPages = 999;

// The send mode that only informs a recorder: the event is not executed.
constexpr long kRecordOnly = 0x2000;

class CDocument : public CDirector, public CAppleEventObject, public CPrintable {
 public:
  explicit CDocument(bool printable);
  ~CDocument() override;
  void IDocument(CApplication* app, bool printable);
  void* GetBasedOn(short classId) override;

  // Events about this document, sent to the program itself.
  virtual void SendClose(long mode);
  virtual void SendPrint(long mode);
  virtual void SendOpen(long mode);
  virtual void SendSave(bool asNew, long mode);

  // Whether the document may close: asks about unsaved changes as the save
  // option says; false when the user cancels or the save fails.
  virtual bool ConfirmClose(bool quitting);
  // A type the application does not offer raises -1703.
  virtual void SetSaveType(OSType type);
  virtual void MakeNewWindow() {}
  virtual void ReadDocument() {}
  virtual void SetupPrinter();
  virtual void MakePrinter();

  // Printing, as the printer asks for it.
  void Paginate() override;
  virtual short PageCount();
  void AboutToPrint(short* first, short* last) override;
  void PrintPageOfDoc(short page) override;
  void DonePrinting() override;
  virtual void AboutToPrintSubDirector(CPane* pane, CPrinter* aPrinter);
  virtual void DonePrintingSubDirector();

  // Saving; the framework saves nothing.
  virtual bool DoSave() { return false; }
  virtual bool DoSaveAs(plat::FSSpec*) { return false; }
  virtual void DoRevert() {}
  virtual bool DoSaveFileAs();
  virtual bool PickFileName(plat::FSSpec* spec);
  virtual void GetName(Str255 name);
  virtual void SetAskToSave(bool ask) { askToSave = ask; }
  // A subclass refuses a file another open document uses by raising.
  virtual void FailOpen(plat::FSSpec*) {}

  // Renames the document and its file. A name that is empty, holds '/' or
  // NUL, or is "." or "..", raises -37: names come from scripts too, and
  // must not reach another folder.
  void ChangeName(ConstStringPtr name) override;
  // The same for a UTF-8 name; over 255 bytes raises -37 rather than cut.
  void ChangeNameText(std::string_view name);
  static bool IsAcceptableName(std::string_view name);

  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool Close(bool quitting) override;

  // Scripting.
  void DoAppleEvent(CAppleEvent* event, AEDesc* reply) override;
  void DoCloseEvent(CAppleEvent* event, AEDesc* reply) override;
  void DoCloneEvent(CAppleEvent* event, AEDesc* reply) override;
  virtual void DoPrintEvent(CAppleEvent* event, AEDesc* reply);
  virtual void DoSaveEvent(CAppleEvent* event, AEDesc* reply);
  CAppleEventObject* GetSelection() override;
  CAppleEventObject* GetContainer() override;
  DescType GetClassID() override { return kClassDocument; }
  DescType GetDefaultType() override { return FourCC("obj "); }
  void GetElementName(Str255 name) override { GetName(name); }
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  // A document with a file has one element of class "file"; the common
  // access by index asks the count before it asks for the element.
  long CountObjects(DescType desiredClass) override;
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  void DoPropertySetDataEvent(DescType property, const AEDesc* data) override;

  // What the Recent menu lists for a document that stands for one contact
  // kept inside a contact-group file: true with that contact's record id
  // and name. Other documents are listed by their file's name.
  virtual bool GetSubContactEntry(long* /*subContactID*/, std::string* /*name*/) { return false; }

  CFile* GetFile() const { return file; }
  CPrinter* GetPrinter() const { return printer; }
  void SetMainPane(CPane* pane) { mainPane = pane; }
  OSType GetSaveType() const { return saveType; }

  static void SetSaveOption(OSType option) { saveOption = option; }
  static OSType GetSaveOption() { return saveOption; }
  // While set (a program ending on a request from outside), closing asks
  // nothing: a changed document with a file is saved, one without is
  // closed as it stands, and a save that fails does not keep it open;
  // the error log names what was not saved.
  static void SetUnattended(bool on) { unattended = on; }
  static bool IsUnattended() { return unattended; }

 protected:
  // Points the file at `spec` and opens it for reading and writing, runs
  // `save`, and puts the file back as it was when the save fails, so that a
  // failed save never leaves the document bound to a file it did not write.
  bool SaveToOtherFile(const plat::FSSpec& spec, const std::function<bool()>& save);
  // True when the event names, as "kfil", a file other than the document's.
  bool OtherFileOfEvent(CAppleEvent* event, plat::FSSpec* spec);
  // The page size from the printer's current setup; nothing without a printer.
  void ReadPageSize();

  CPane* mainPane = nullptr;  // not owned; the window owns it
  CFile* file = nullptr;      // owned
  CPrinter* printer = nullptr;  // owned
  short pageWidth = 576;
  short pageHeight = 720;
  CPane* savedMainPane = nullptr;
  CPrinter* savedPrinter = nullptr;
  bool askToSave = true;
  OSType saveType = 0;

  static OSType saveOption;
  static bool unattended;

 private:
  bool SaveUnattended();
};
