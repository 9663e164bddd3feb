#pragma once
// The Recent menu (menu 111): the documents the current user opened last,
// newest first, at most 15, kept with the user's preferences. Nothing is
// added or shown while no user's preferences exist. One exists,
// gRecentMenu, made when the application sets up its menus.

#include "framework/core/CCollaborator.h"

class CDocument;
class CObjectList;
class CRecentFile;

constexpr short kRecentMenuID = 111;
constexpr long cmdRecentMenu = 2059;
constexpr long kMaxRecentFiles = 15;

class CRecentMenu : public CCollaborator {
 public:
  CRecentMenu();

  void UpdateMenus();
  // Called when a document opens or is saved under a new name.
  void AddDoc(CDocument* doc);
  // Fails with -108 when there is no menu 111.
  void RebuildMenu();
  void ShowDocByCmd(long command);

  // The user's list, or null while there is no user.
  static CObjectList* RecentList();
  // The entry a document makes: its file, type and window kind, and the
  // name and sub-contact its document gives, else the file's name without
  // its extension.
  static CRecentFile* MakeEntry(CDocument* doc);
  // Opens an entry: a contact in its group file, or the file as a document.
  static void ShowDoc(const CRecentFile& entry);
};

extern CRecentMenu* gRecentMenu;
