#pragma once
// The director of a dialog built from a resource: its window is centred and
// may take its title from STR# 2006. While it is modal every menu but menu
// 1 is disabled, and the menus come back exactly once: at Cancel, at the
// end of the loop, or in the destructor when a failure left the loop.

#include "ui/dialogs/CDialogDirector.h"

class CDLOGExtra;

constexpr short kDialogTitlesList = 2006;

class CDLOGExtraDir : public CDialogDirector {
 public:
  CDLOGExtraDir(short dialogId, CDirectorOwner* owner, short titleIndex);
  // Owned by the application.
  CDLOGExtraDir(short dialogId, short titleIndex);
  // Owned by the application, without a window yet.
  CDLOGExtraDir();
  ~CDLOGExtraDir() override;

  void* GetBasedOn(short classId) override;
  void DoCommand(long command) override;
  void DisableTheMenus() override;
  void EnableTheMenus() override;

  CDLOGExtra* GetDLOGWindow() const { return dlogWindow; }
  bool MenusDisabled() const { return menusDisabled; }

 protected:
  // For subclasses that make their own kind of window, placed as they like.
  void SetDLOGWindow(CDLOGExtra* window);

 private:
  void Build(short dialogId, short titleIndex);
  void RestoreMenus();

  CDLOGExtra* dlogWindow = nullptr;  // the director's window
  bool menusDisabled = false;
};
