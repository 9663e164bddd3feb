#pragma once
// What the controls ask of the current user's preferences, which live far
// above them: the application object implements this and sets
// gUserPreferences to itself when it is made. Null until then, and in
// tests that install their own.

#include "framework/core/Toolbox.h"

class CChore;
class CCollaborator;
class CObjectList;

class UserPreferences {
 public:
  virtual ~UserPreferences() = default;
  // The provider whose notices number fields hear (2005 new number formats,
  // 2008 and 2009 other changes); null while no user is loaded.
  virtual CCollaborator* GetPrefsProvider() = 0;
  // The wait dialog's last place, global top-left; (0, 0) when never set.
  virtual Point GetWaitDialogPosition() = 0;
  virtual void SetWaitDialogPosition(Point where) = 0;
  // The running synchronisation connection's progress chore, or null.
  virtual CChore* GetSyncProgressChore() = 0;
  // The documents the user opened last, newest first (owned by the
  // preferences); null while no user is loaded.
  virtual CObjectList* GetRecentList() { return nullptr; }
  // The font and size the user chose for lists.
  virtual void GetListFontAttr(short* font, short* size) {
    *font = 1;
    *size = 12;
  }
};

extern UserPreferences* gUserPreferences;
