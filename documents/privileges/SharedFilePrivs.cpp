/*
 * Reads, writes and removes the rights record of a shared data file. Both operations get their
 * document from DocOf, which prefers one already open and otherwise opens a quiet one that the
 * caller's local pointer owns until the call ends. Reading turns a failure to open into a state,
 * while writing passes failures on.
 */
#include "documents/privileges/SharedFilePrivs.h"

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/MultiUserDocFile.h"
#include "documents/office/PropsIds.h"
#include "util/files/FileRefs.h"

namespace {

// A data file opened only to reach its rights record: no lists, no window.
class RightsOnlyDoc : public CMultiUserDoc {
 public:
  explicit RightsOnlyDoc(unsigned long fileType) : CMultiUserDoc(false, 0, fileType) {
    SetBuildsWindow(false);
    SetHidden(true);
    SetAlerts(false);
  }
};

}  // namespace

CSharedFilePrivs::CSharedFilePrivs(CPropsDoc* aProps) : props(aProps) {}

bool CSharedFilePrivs::FileExists(const FileRef& file) { return FileRefExists(file); }

// The result is borrowed either way. `opened` stays empty when the document was already open, so
// the caller deletes only what was opened for it. If opening fails, nothing is counted or handed
// over.
CMultiUserDoc* CSharedFilePrivs::DocOf(const FileRef& file, unsigned long fileType,
                                       std::unique_ptr<CMultiUserDoc>* opened) {
  plat::FSSpec spec;
  if (!FileRef2FSSpec(file, &spec)) Fail(plat::fnfErr);
  if (CDocumentServices* services = DocumentServices())
    if (auto* open = dynamic_cast<CMultiUserDoc*>(services->MatchDirectorDoc(spec, fileType))) return open;
  auto doc = std::make_unique<RightsOnlyDoc>(fileType);
  doc->OpenFSFile(&spec);
  ++openedHere;
  *opened = std::move(doc);
  return opened->get();
}

FilePrivsState CSharedFilePrivs::ReadFilePrivs(const FileRef& file, unsigned long fileType, CFilePrivUsers* privs) {
  std::unique_ptr<CMultiUserDoc> opened;
  CMultiUserDoc* doc = nullptr;
  try {
    doc = DocOf(file, fileType, &opened);
  } catch (const CException&) {
    // A file that cannot be opened has no rights that could be read.
    privs->Entries().clear();
    return FilePrivsState::damaged;
  }
  return props->GetFilesUserPrivs(doc, privs);
}

void CSharedFilePrivs::WriteFilePrivs(const FileRef& file, unsigned long fileType, CFilePrivUsers* privs,
                                      bool remove) {
  std::unique_ptr<CMultiUserDoc> opened;
  CMultiUserDoc* doc = DocOf(file, fileType, &opened);
  // Stays false if taking the file itself fails, so the failure path is told that this call did
  // not take it.
  bool took = false;
  try {
    took = multidoc::TakeFile(doc, plat::fsRdWrPerm);
    if (remove) {
      // Removing rights that were never stored does nothing.
      if (doc->HasRecord(kRecPrivileges, kFilePrivsID)) doc->RemoveRecord(kRecPrivileges, kFilePrivsID);
    } else {
      doc->AddOrEdit1Object(privs, kFilePrivsID, true);
    }
    multidoc::LetGo(doc, took);
  } catch (const CException& e) {
    multidoc::LetGoAfterFailure(doc, took, e.Code());
    throw;
  }
}
