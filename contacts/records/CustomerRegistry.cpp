#include "contacts/records/CustomerRegistry.h"

#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "framework/app/CDirector.h"
#include "framework/core/Failures.h"
#include "framework/documents/CFile.h"
#include "todo/records/CTodoDoc.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"

namespace customer_registry {

constexpr OSType kContactIndexType = FourCC("CNdx");

struct CustomerFile {
  FileRef ref{};
  long subFileID = 0;
};

CustomerFile FileOf(CCustomer* customer) {
  CustomerFile file;
  customer->GetFileSpec(&file.ref, &file.subFileID);
  return file;
}

// The directors are copied first: a step may open or close documents.
std::vector<CDirector*> Directors() {
  std::vector<CDirector*> all;
  if (!gApplication || !gApplication->GetDirectors()) return all;
  CPtrArray<CDirector>* directors = gApplication->GetDirectors();
  for (long i = 1; i <= directors->GetNumItems(); ++i) all.push_back(directors->NthItem(i));
  return all;
}

CCustomerDoc* AsCustomerDoc(CDirector* director) {
  return director ? static_cast<CCustomerDoc*>(director->GetBasedOn(kClassCCustomerDoc)) : nullptr;
}

long CustFileIndex(CArray* files, const FileRef& ref) {
  CustFileEntry probe;
  SetFileRef(&probe.ref, ref);
  return files->Search(&probe, FindCustSpecInList);
}

// The delete right, asked of the file the customer is stored in: a group
// file always, a customer's own file only when it carries rights. A file
// that is not there is gone already and needs no right.
bool MayDelete(const CustomerFile& file) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (!props) return true;
  CPropsPrivileges* privileges = props->Privileges();
  FilePrivsFiles* files = privileges->GetFiles();
  if (!files || !files->FileExists(file.ref)) return true;
  CFilePrivUsers privs;
  const FilePrivsState state =
      files->ReadFilePrivs(file.ref, file.subFileID != 0 ? kGroupFileType : kCustFileType, &privs);
  return privileges->FileHasUserPrivs(state, &privs, kRightDelete, true);
}

}  // namespace customer_registry

using namespace customer_registry;

bool CQuoteApp_AddCustomer(CDirector* director, long param) {
  CCustomerDoc* doc = AsCustomerDoc(director);
  if (!doc) return false;
  auto* customer = reinterpret_cast<CCustomer*>(param);
  const CustomerFile file = FileOf(customer);
  bool takes = doc->GetFileType() == kContactIndexType;
  if (!takes && doc->GetFile()) {
    plat::FSSpec spec;
    doc->GetFile()->GetFSSpec(&spec);
    FileRef own{};
    FSSpec2FileRef(spec, &own);
    takes = EqualFileRef(own, file.ref);
  }
  if (!takes || doc->FindCustomerByRef(&file.ref, file.subFileID)) return false;
  doc->AddCustomer(customer);
  return true;
}

void CQuoteApp_RemoveCustomer(CDirector* director, long param) {
  CCustomerDoc* doc = AsCustomerDoc(director);
  auto* customer = reinterpret_cast<CCustomer*>(param);
  if (doc && doc->HasCustomer(customer)) doc->RemoveCustomerCore(customer);
}

bool CQuoteApp_FindCustomerInDocs(CDirector* director, long param) {
  CCustomerDoc* doc = AsCustomerDoc(director);
  return doc && doc->HasCustomer(reinterpret_cast<CCustomer*>(param));
}

namespace custregistry {

void UpdateCustRec(CCustomer* customer) {
  const CustomerFile file = FileOf(customer);
  UpdateCustRec(file.ref, file.subFileID, customer->GetModDate(), customer->GetLabel());
}

void UpdateCustRec(const FileRef& ref, long subFileID, unsigned long modDate, short label) {
  if (subFileID != 0 || !gKeelixApp) return;
  CArray* files = gKeelixApp->GetCustomerFiles();
  const long at = CustFileIndex(files, ref);
  if (at <= 0) return;
  CustFileEntry entry;
  files->GetArrayItem(&entry, at);
  if (entry.modDate == plat::UInt32(modDate) && entry.label == label) return;
  entry.modDate = plat::UInt32(modDate);
  entry.label = label;
  files->SetArrayItem(&entry, at);
}

void AddCustomer(CCustomer* customer, bool handOver) {
  const CustomerFile file = FileOf(customer);
  bool taken = false;
  if (file.subFileID != 0) {
    CArray* groups = gKeelixApp ? gKeelixApp->GetGroupFiles() : nullptr;
    FileRef ref = file.ref;
    if (groups && groups->Search(&ref, FindFileRefInList) < 0) groups->Add(&ref);
    // Every list that should show the customer gets it: the contact index
    // and the group file's own window alike.
    for (CDirector* director : Directors())
      if (CQuoteApp_AddCustomer(director, reinterpret_cast<long>(customer))) taken = true;
  } else {
    CArray* files = gKeelixApp ? gKeelixApp->GetCustomerFiles() : nullptr;
    if (files && CustFileIndex(files, file.ref) < 0) {
      CustFileEntry entry;
      SetFileRef(&entry.ref, file.ref);
      entry.modDate = plat::UInt32(customer->GetModDate());
      entry.label = customer->GetLabel();
      files->Add(&entry);
    }
    if (gCustomerDoc && !gCustomerDoc->FindCustomerByRef(&file.ref, 0)) {
      gCustomerDoc->AddCustomer(customer);
      taken = true;
    }
  }
  if (!handOver || taken || customer->GetInfoDoc()) return;
  // A customer a list holds already (saved again while listed) is not the
  // list's to lose.
  for (CDirector* director : Directors())
    if (CQuoteApp_FindCustomerInDocs(director, reinterpret_cast<long>(customer))) return;
  delete customer;
}

void DeleteCustomer(CCustomer* customer) {
  const CustomerFile file = FileOf(customer);
  if (!MayDelete(file)) Failure(kFailCancelled, 0);
  const OSErr err = customer->DeleteFile();
  // A file that is gone already leaves nothing to keep the customer for;
  // one that stays would bring the customer back, without its to-dos, at
  // the next scan.
  if (err != plat::noErr && err != plat::fnfErr) FailOSErr(err);
  if (file.subFileID == 0 && gKeelixApp) {
    CArray* files = gKeelixApp->GetCustomerFiles();
    const long at = CustFileIndex(files, file.ref);
    if (at > 0) files->DeleteItem(at);
  }
  for (CDirector* director : Directors()) CQuoteApp_RemoveCustomer(director, reinterpret_cast<long>(customer));
  if (gTodoDoc) gTodoDoc->RemoveCustTodos(&file.ref, file.subFileID, true);
  delete customer;
}

bool MayDeleteCustomer(CCustomer* customer) { return MayDelete(FileOf(customer)); }

void CustWindClosed(CCustomer* customer) {
  for (CDirector* director : Directors())
    if (CQuoteApp_FindCustomerInDocs(director, reinterpret_cast<long>(customer))) return;
  delete customer;
}

}  // namespace custregistry
