#pragma once
// The modal dialog in which a record of a shared file is edited while other
// users may change or delete the same record. The dialog edits a copy; the
// listed object (the master) is followed while the dialog is open: another
// user's newer version takes the master's place (the user's edits stay in
// the copy and are saved as an edit of the newer version), and another
// user's deletion turns the edit into the creation of a new record. OK
// stores the copy through the document's conflict-aware saves; the OK button
// is inactive until something changes.

#include <memory>

#include "ui/dialogs/CDLOGExtraDir.h"

class CDBResObject;
class CMultiUserDoc;
class CObjectList;

class CModalSharedEdit : public CDLOGExtraDir {
 public:
  // Builds the dialog from its resource; the OK button (view 1) starts inactive.
  CModalSharedEdit(short dialogID, CMultiUserDoc* doc, CObjectList* list);
  // A master that was never stored is deleted, and so is the copy.
  ~CModalSharedEdit() override;

  // Fail with the framework's null failure when missing.
  virtual CDBResObject* GetMasterObj();
  virtual CDBResObject* GetCopyObj();
  // Edits `*object` modally and answers the command that ended the dialog.
  // On return `*object` is the object as it now stands (the master, or the
  // replacement another user's save put in its place), or null for an
  // object that was never stored, which is then deleted.
  virtual long DoModalDialog(CDBResObject** object, long defaultCmd);
  // Fills the copy from the dialog's fields; the base has no fields.
  virtual void CollectData() {}

  // Only the object form runs the dialog.
  long DoModalDialog(long /*defaultCmd*/) override { return 0; }
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void SetChanged(bool changed) override;
  void DoCommand(long command) override;

  CMultiUserDoc* GetDocument() const { return document; }
  CObjectList* GetList() const { return list; }

 protected:
  // The OK button, view 1, when the dialog has one.
  void SetOKActive(bool active);
  // Stops depending on the master and answers it; the dialog has none then.
  CDBResObject* StopFollowing();
  // Saves the copy; 0 ends the dialog.
  short SaveCopy();

  CDBResObject* master = nullptr;  // owned only while never stored (record id 0)
  std::unique_ptr<CDBResObject> copy;
  CMultiUserDoc* document = nullptr;  // not owned
  CObjectList* list = nullptr;        // not owned
};
