#pragma once
// What the preset choice fields need from outside their own panes: the
// office's preset lists (those of the open properties file, set by the
// application when it opens that file) and whether the user may change the
// file of the window a field lies in.

class CPresetLists;
class CView;

// The privilege whose change right decides whether a field is corrected
// against its list.
constexpr long kPresetFieldPrivilege = 1000;

// Null while no properties file is open: fields then correct nothing and
// their popups hold only their fixed items.
void SetOfficePresetLists(CPresetLists* lists);
CPresetLists* OfficePresetLists();

// A document whose file the user may be refused to change (a customer's
// file). The document of a window implements it; windows of any other
// director never refuse.
class CFileChangeRight {
 public:
  virtual ~CFileChangeRight() = default;
  // The file's change right, then the function privilege; `alert` tells the
  // user about a refusal.
  virtual bool CanChangeFile(long privilegeId, unsigned char alert) = 0;
};

// Whether the user may change the file of the window `view` lies in, asked
// without an alert. True outside a window or for a director that keeps no
// such file.
bool ViewFileMayChange(CView* view, long privilegeId);
