#pragma once
// What opening and finding linked files asks of the layers above the
// document layer. The application object implements CLinkApplication and
// sets itself as the one instance when it is made; customer documents
// implement CLinkCustomerDoc and the mail store CLinkMailStore. Without an
// application nothing is scanned, found or opened by it.

#include <vector>

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

class CAppleEventObject;
class CArray;
class CDBResObject;
class CFileLink;
class CLinkCustomerDoc;
class CLinkMailStore;

// A document a link opened or found open.
class CLinkDocument {
 public:
  virtual ~CLinkDocument() = default;
  // What a script receives as the opened target.
  virtual CAppleEventObject* GetScriptingPart() = 0;
  virtual CLinkCustomerDoc* AsCustomerDoc() { return nullptr; }
  virtual CLinkMailStore* AsMailStore() { return nullptr; }
};

// A customer's document (its window), as the links to its records see it.
// Records are answered as stored objects owned by the document.
class CLinkCustomerDoc : public CLinkDocument {
 public:
  CLinkCustomerDoc* AsCustomerDoc() override { return this; }

  virtual CString GetCustomerName() = 0;
  // The contact's whole name and phone numbers (one per line) of the
  // address at that index (0 the first); may fail.
  virtual CString GetWholeContact(long addressIndex) = 0;
  virtual CString GetPhone(long addressIndex) = 0;
  // 0 when the id is 0 or not found.
  virtual long GetAddrIndexByID(long addressID) = 0;
  // Shows the address page with the address at that index.
  virtual void SelectAddressByIndex(long addressIndex) = 0;

  virtual CDBResObject* FindQuoteHeaderByID(long id) = 0;
  virtual CDBResObject* FindInvoiceHeaderByID(long id) = 0;
  virtual CDBResObject* FindMemoByID(long id) = 0;
  virtual CFileLink* FindDocByID(long id) = 0;
  virtual CDBResObject* FindEMailByExternalID(unsigned char kind, const char* id) = 0;
  virtual CDBResObject* FindPropValueByID(long id) = 0;

  // The header's contact and name, and an invoice header's current
  // delivery stage (only that field is written).
  virtual long GetHeaderAddressID(CDBResObject* header) = 0;
  virtual CString GetHeaderName(CDBResObject* header) = 0;
  virtual void SetInvoiceHeaderStage(CDBResObject* header, short stage) = 0;
  // A memo's subject on one line, and its contact.
  virtual CString GetMemoSubject(CDBResObject* memo) = 0;
  virtual long GetMemoAddressID(CDBResObject* memo) = 0;
  virtual CString GetEMailSubject(CDBResObject* mail) = 0;
  // The address a property value belongs to, 0 for the company.
  virtual long GetPropValueAddressID(CDBResObject* value) = 0;

  // The history page's selected record, or null.
  virtual CDBResObject* GetSelectedHistoryObject() = 0;
  // Shows the history (or address) page with the record selected.
  virtual void SelectHistoryObject(CDBResObject* record) = 0;
  virtual void GoPage(short page) = 0;
};

// The mail centre's store of messages.
class CLinkMailStore : public CLinkDocument {
 public:
  CLinkMailStore* AsMailStore() override { return this; }
  virtual CDBResObject* FindEMailByExternalID(unsigned char kind, const char* id) = 0;
  virtual CString GetEMailSubject(CDBResObject* mail) = 0;
  virtual void OpenEMailWindow(CDBResObject* mail) = 0;
};

class CLinkApplication {
 public:
  virtual ~CLinkApplication() = default;

  // The office folders have been scanned since start-up.
  virtual bool OfficeFoldersScanned() = 0;
  virtual void ScanAppFolder(short scanKind) = 0;
  // The office-folder registry, in scan order.
  virtual std::vector<DirRef> GetOfficeFolders() = 0;
  // Lets the user pick one of `files` (FileRef entries); true with the
  // choice in `chosen`. The program's own uses the file-list dialog.
  virtual bool ChooseFileFromList(CArray* files, ConstStringPtr name, const char* message, FileRef* chosen) = 0;

  // A lost file of that type and name, searched in the office folders;
  // a single match is taken; with mode bit 1 (mode 3) the user chooses
  // among several.
  virtual bool FindLostFile(ConstStringPtr name, OSType fileType, short choiceMode, plat::FSSpec* found) = 0;
  // The open document of the file, or null.
  virtual CLinkDocument* FindDoc(const plat::FSSpec& file) = 0;
  // Opens the file as a document of that type, in front when `show`.
  virtual CLinkDocument* OpenFSDocument(const plat::FSSpec& file, OSType fileType, bool show) = 0;
  // The customer's document in a group file, opened when needed.
  virtual CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec& file, long subFileID) = 0;
  // Opens the dialling window for the number; a refused dialling privilege
  // raises the cancel (1).
  virtual void Dial(const CString& number, short kind, const FileRef& customerFile, long subFileID) = 0;
};

CLinkApplication* LinkApplication();
void SetLinkApplication(CLinkApplication* app);
