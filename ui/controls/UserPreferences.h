#pragma once
// What the controls ask of the current user's preferences, which live far
// above them: the application object implements this and sets
// gUserPreferences to itself when it is made. Null until then, and in
// tests that install their own.

#include <string>

#include "framework/core/Toolbox.h"
#include "util/dates/DateTime.h"

class CChore;
class CCollaborator;
class CObjectList;

class UserPreferences {
 public:
  virtual ~UserPreferences() = default;
  // The provider whose notices fields hear (2005 new number formats, 2006
  // new date settings, 2007 the day moved on, 2008 and 2009 other changes);
  // null when nothing announces them.
  virtual CCollaborator* GetPrefsProvider() = 0;
  // The wait dialog's last place, global top-left; (0, 0) when never set.
  virtual Point GetWaitDialogPosition() = 0;
  virtual void SetWaitDialogPosition(Point where) = 0;
  // The running synchronisation connection's progress chore, or null.
  virtual CChore* GetSyncProgressChore() = 0;

  // The user's first day of the week, 0 Sunday to 6 Saturday.
  virtual short GetWeekStart() { return 0; }
  // How many months ahead a due date may be set.
  virtual short GetDueMonths() { return 3; }
  // Whole days from the start of today to the same day GetDueMonths()
  // months later.
  virtual short GetDueScrollMax();
  // The start of today plus `days` days.
  virtual LongDateTime GetDueTimeOffset(long days);
  // Whole days from the start of today to `date`; 0 when it is not later.
  virtual short QuoteDueScrollVal(LongDateTime date);
  // A text naming `date` relative to today: "Today" within today, else the
  // years, months, weeks and days between them in words, after "Overdue"
  // for a past date (string list 3000).
  virtual std::string QuoteDueStr(LongDateTime date);

  // The documents the user opened last, newest first (owned by the
  // preferences); null while no user is loaded.
  virtual CObjectList* GetRecentList() { return nullptr; }

  // Whether every bit of `mask` is set in the user's switch word 1, 2 or
  // 3. Every switch is off until the user's preferences are loaded: paged
  // windows then offer their pages as icons (word 3, mask 2 chooses tabs).
  virtual bool GetPrefAttr(short /*word*/, unsigned long /*mask*/) { return false; }

  // The font and size the user chose for lists.
  virtual void GetListFontAttr(short* font, short* size) {
    *font = 1;
    *size = 12;
  }
};

extern UserPreferences* gUserPreferences;
