#pragma once
// The dialog in which the user defines a custom contact property or changes
// one: its name, level, type, who gets it, its default and its limits. It
// edits a copy of the definition; OK stores the copy through the
// properties file, adding a new definition under the code the file gives it
// then, so that a cancelled dialog leaves no record behind.

#include <memory>

#include "documents/shared/CModalSharedEdit.h"

class CControl;
class CCustProp;
class CCustPropBase;
class CCustPropValue;
class CObjectList;
class CPropValueEditor;
class CPropsDoc;
class CRadioGroupPane;

class CEditPropDlog : public CModalSharedEdit {
 public:
  static constexpr short kDialogID = 1045;
  static constexpr short kValueEditorID = 1048;

  // Builds and fills the dialog from `prop` (not taken).
  CEditPropDlog(CCustProp* prop, CObjectList* list, CPropsDoc* doc);
  ~CEditPropDlog() override;

  // Show the limit and default fields that fit the type and switches.
  void SetLimitsFields(CCustProp* prop);
  void SetDefFields(CCustProp* prop);

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  bool Validate() override;
  void CollectData() override;
  void DoCommand(long command) override;

  CView* Item(long id);
  CPropValueEditor* GetValueEditor() const { return itsEditor; }
  CCustPropValue* GetWorkingValue() const { return itsWorkingValue.get(); }

 private:
  // The definition the controls stand for: the copy while the dialog runs.
  CCustProp* Edited();
  bool ItemOn(long id);
  void SetItemOn(long id, bool on);
  void ShowItem(long id, bool show);
  void ActivateItem(long id, bool active);
  // One of the two automatic definitions whose choices the program keeps.
  bool HasKeptChoices();
  void FollowChanges();
  void ResetDefault(short type);
  void ResetLimits(short type);

  CCustProp* itsProp = nullptr;   // not owned; the caller's
  CPropsDoc* itsPropsDoc = nullptr;  // not owned
  bool itsIsNew = false;
  bool itsOpening = true;
  bool itsReacting = false;
  // What the controls showed when last looked at.
  short itsShownType = 0;
  bool itsDefaultOn = false;
  bool itsLimitsOn = false;
  CPropValueEditor* itsEditor = nullptr;  // a pane of item 16
  std::unique_ptr<CCustPropValue> itsWorkingValue;
};

// Runs the dialog on a definition of the properties file (the caller keeps
// it) and answers the command that ended it, 100 for OK. A definition that
// is not one of this program's, or no file, answers Cancel.
long RunEditPropDlog(CCustPropBase* prop, CObjectList* props, CPropsDoc* doc);
