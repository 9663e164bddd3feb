#pragma once
// A modal dialog asking the user to pick one line of a scrolling list, with
// a message above it; OK is active only while a line is selected, unless the
// maker wants it always enabled. The maker puts a CChoosePane into
// GetScrollingField(), fills its list, runs DoModalDialog(100) and reads the
// choice.

#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/tables/CSelectTable.h"

class CDBObject;
class CScrollPane;

constexpr short kChooseDialog = 1110;
constexpr long kChooseCommand = 100;

class CChoosePane : public CSelectTable {
 public:
  // One line at a time; a double click issues command 100.
  CChoosePane(CScrollPane* scrollPane, CBureaucrat* supervisor);
  ~CChoosePane() override = default;

  void Prepare() override;
  // Null without a pointer list or without a selection.
  virtual void* GetSelectedObject();
  // Selected row + 1; 0 without a list, −1 without a selection.
  virtual long GetSelectedLine();
};

class CChooseDir : public CDLOGExtraDir {
 public:
  // Dialog 1110 for 0; the application owns it when owner is null.
  CChooseDir(short titleIndex, short dialogId, bool okAlwaysEnabled, CDirectorOwner* owner);
  ~CChooseDir() override = default;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  long DoChangeableModalDialog(long defaultCmd, bool changeable) override;

  virtual void* GetSelectedObject();
  // −1 when the scroll pane holds no list.
  virtual long GetSelectedLine();
  virtual void SetMessage(short listId, short index);
  virtual void SetMessage(const char* text);
  virtual void SetMessage(const unsigned char* str255);
  virtual CView* GetScrollingField();

 private:
  CChoosePane* GetList();

  bool okAlwaysEnabled = false;
};

