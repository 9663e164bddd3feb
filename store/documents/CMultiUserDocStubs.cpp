// Placeholder bodies being replaced by the working ones.
#include "store/documents/CMultiUserDoc.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"

short CMultiUserDoc::DoSaveObjDeleted(CDBResObject*, CDBResObject*, const CString&) { return 3; }
void CMultiUserDoc::ShowObjMatchDoc(CResMatchDocObj*) {}
void CMultiUserDoc::BuildMatchDoc(CResMatchDocObj*) {}
short CMultiUserDoc::DoSaveObjChanged(CDBResObject*, CDBResObject*, const CString&, unsigned long*) { return 4; }
CResMatchDocObj* CMultiUserDoc::CanShowMatch(CDBResObject*) { return nullptr; }
void CMultiUserDoc::PrepareNewFile() {}
void CMultiUserDoc::MakeQuietFile(plat::FSSpec*, bool) {}
bool CMultiUserDoc::BorrowFileRef() { return false; }
// The permission is ignored. CSubMultiFile::OpenSharedFile calls this first and then asks FileHeld
// whether a hold came of it; when the answer is no, it returns before looking for the sub-file.
void CMultiUserDoc::OpenSharedFile(signed char) {}
void CMultiUserDoc::CloseSharedFile() {}
void CMultiUserDoc::ChangeFileName(ConstStringPtr) {}
bool CMultiUserDoc::DoQuietSave() { return false; }
bool CMultiUserDoc::SaveExtras() { return true; }
bool CMultiUserDoc::SaveAllLists() { return true; }
bool CMultiUserDoc::SaveChangedList(CObjectList*) { return true; }
void CMultiUserDoc::SetContainers() {}
short CMultiUserDoc::CompareObj2Res(CDBResObject*, ObjRecord*) { return 0; }
CObjectList* CMultiUserDoc::GetObjsList(unsigned short) { return nullptr; }
void CMultiUserDoc::RegisterObjsList(CObjectList*, unsigned short, bool) {}
bool CMultiUserDoc::DeleteObject(CDBResObject*, bool) { return false; }
short CMultiUserDoc::AddSaveObjectFixCopyobj(CDBResObject*, CDBResObject*) { return 1; }
short CMultiUserDoc::AddSaveObject(CDBResObject*) { return 1; }
short CMultiUserDoc::EditSaveObject(CDBResObject*, CDBResObject*, bool) { return 1; }
// The pointer behind the first argument is left as it was, so the caller goes on with the same
// object.
short CMultiUserDoc::UpdateObject(CDBResObject**, CObjectList*, bool) { return 0; }
void CMultiUserDoc::UpdateARecord(CDBResObject*, ObjRecord*) {}
bool CMultiUserDoc::AddOrEdit1Object(CDBResObject*, long, bool) { return true; }
void CMultiUserDoc::Add1Object(CDBResObject*, long, bool) {}
void CMultiUserDoc::Edit1Object(CDBResObject*, bool) {}
bool CMultiUserDoc::Read1Object(CDBResObject*) { return false; }
bool CMultiUserDoc::DoSaveObjAddPrepare(CDBResObject*) { return false; }
void CMultiUserDoc::ActionAdd(CDBResObject*) {}
void CMultiUserDoc::ActionEdit(CDBResObject*, ObjRecord*) {}
bool CMultiUserDoc::FileSameTimeStamp() { return true; }
void CMultiUserDoc::HoldLatestOpen() {}
// The string behind the last pointer is not written; a caller finds in it whatever it held before.
void CMultiUserDoc::MakeDialogMessage(short, CDBResObject*, CString*) {}
bool CMultiUserDoc::CheckObjModDate(CDBResObject*) { return true; }
bool CMultiUserDoc::CheckToUpdateObj(CDBResObject**, CObjectList*) { return true; }
// Ownership of sample passes in: it is deleted although nothing is appended, so a caller must hand
// over a heap object and not touch it afterwards. A null sample does no harm, as delete ignores
// it.
void CMultiUserDoc::AppendRecords(CObjectList*, CDBResObject* sample, bool, bool) { delete sample; }
// CSubMultiFile::GetFileModDate passes this 0 on at master level or when it has no file; at sub
// level it reads the stamp in the sub-file's header instead.
unsigned long CMultiUserDoc::GetFileModDate() { return 0; }
CString CMultiUserDoc::GetFileName() { return CString(); }
void CMultiUserDoc::OpenFSFile(plat::FSSpec*) {}
bool CMultiUserDoc::SaveResPrefs() { return false; }
bool CMultiUserDoc::LoadResPrefs() { return false; }
// Forwards so that CSubMultiFile::UpdateMenus, which calls this first, gets the base menu state
// before it disables a command of its own.
void CMultiUserDoc::UpdateMenus() { CBaseDoc::UpdateMenus(); }
void CMultiUserDoc::DoCommand(long command) { CBaseDoc::DoCommand(command); }
// False makes CSubMultiFile::DoSave return at once, before it adds a happening at master level.
bool CMultiUserDoc::DoSave() { return false; }
bool CMultiUserDoc::DoSaveAs(plat::FSSpec*) { return false; }
// Neither output is written, so a caller may read them only after a true result.
bool CMultiUserDoc::GetFileModTime(unsigned long*, unsigned long*) { return false; }
bool CMultiUserDoc::FileChangedSinceLastLook() { return false; }
void CMultiUserDoc::NoteFileModDate() {}
void CMultiUserDoc::ReportMessage(const CString&) {}
bool CMultiUserDoc::ConfirmMessage(const CString&, short) { return false; }
// This and the next two tests answer false without reading the argument, so even a null pointer is
// accepted.
bool CMultiUserDoc_FindAdded(CDBObject*) { return false; }
bool CMultiUserDoc_FindDeleted(CDBObject*) { return false; }
bool CMultiUserDoc_FindChanged(CDBObject*) { return false; }
void CMultiUserDoc_SetSaveAsResIDs(CDBObject*) {}
long DoConvertToDataFork(CMultiUserDoc*, bool) { return 0; }
