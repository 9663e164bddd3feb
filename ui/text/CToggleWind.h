#pragma once
// A paged window: a resource-built dialog whose item 1 is the page area, in
// which one page (a CTogglePane) shows at a time. A switcher of tabs or
// icons, as the user prefers, is made once every page is labelled. Leaving
// a page validates its fields first; a changed page's data is collected on
// leaving (when asked) or all at once by CollectData.
//
// Page numbers count the page records from 0; switcher positions count
// only the shown (not concealed) pages, in the order the pages were first
// described (SetPaneInfo), which need not be the order of their numbers.

#include <vector>

#include "ui/dialogs/CDLOGExtra.h"

class CAutoScrollPane;
class CPane;
class CTogglePane;
class CToggleSwitcher;

// Broadcast with the new page number (short) after every change of page.
constexpr long kPageChanged = 2003;
// The preference switch that chooses tabs over icons.
constexpr short kPrefTabsWord = 3;
constexpr unsigned long kPrefTabsMask = 2;

struct paneInfoStruct {
  CTogglePane* pane = nullptr;  // owned by the view tree
  short stringListID = 0;
  short stringIndex = 0;
  short iconID = 0;
  Str255 name{};  // takes precedence over the string list
  bool changed = false;
  bool shown = false;
};

class CToggleWind : public CDLOGExtra {
 public:
  // A missing dialog resource or a dialog without a view 1 is a failure.
  CToggleWind(short pageCount, short dialogID, CDirector* director, long id);
  ~CToggleWind() override = default;

  void* GetBasedOn(short classId) override;
  // Only a window that was hidden puts the target in its first field, and
  // only for a document's window.
  void Select() override;
  void Notify(CTask* task) override;
  void SetChanged(bool changed) override;
  void SetModal(bool isModal) override;
  // The fields of pages not showing are left out: the user could neither
  // see nor reach what is wrong with them from here.
  bool ValidatesField(CView* field) override;

  virtual void ResetPanes(short count);
  virtual void RebuildSwitcher();
  virtual void ConcealPane(short page, bool conceal);
  virtual void CalcSwitcherPanes(short page);
  virtual short OffsetToPane(short position);
  virtual short PaneToOffset(short page);
  virtual void SetFirstPaneGopher(bool inPage);
  virtual short GetPageNum() { return pageNum; }
  virtual short GetNumPages();
  virtual CTogglePane* GetCurrentPane() { return currentPane; }
  virtual void MakeSwitcher(short count);
  virtual CToggleSwitcher* GetSwitcher() { return switcher; }
  virtual void SetPane(short page, CTogglePane* pane);
  // `name` may be null: no name.
  virtual void SetPaneInfo(short page, CTogglePane* pane, short stringListID, short stringIndex, short iconID,
                           const unsigned char* name);
  virtual void GetPaneInfo(short page, paneInfoStruct* info);
  virtual void GetPaneDisplay(long page, unsigned char* name, short* iconID);
  virtual void GoPage(short page);
  virtual void SetPaneChanged(short page, bool changed);
  virtual void CollectData();
  virtual CPane* GetViewPane();
  virtual void SetMinSize(short width, short height);
  virtual void GetMinSize(short* width, short* height);

  void SetCollectOnLeave(bool collect) { collectOnLeave = collect; }
  bool GetCollectOnLeave() const { return collectOnLeave; }
  CPane* GetPageArea() const { return pageArea; }
  // Every page record, shown or not.
  short CountPages() const { return short(pages.size()); }

 protected:
  // For subclasses whose window must be built by their own virtuals: they
  // call IToggleWind from their constructor.
  explicit CToggleWind(long id);
  void IToggleWind(short pageCount, short dialogID, CDirector* director, long id);

  bool InList(long page) const { return page >= 0 && std::size_t(page) < pages.size(); }
  // Every page number in the switcher's order: the described ones as they
  // were described, then any other by number.
  std::vector<short> ShowOrder() const;
  static bool Labelled(const paneInfoStruct& info) { return info.stringIndex != 0 || info.name[0] != 0; }
  CAutoScrollPane* AutoScrollArea();
  void MakeTabs(CPane* view, short count);
  void MakeIconColumn(CPane* view, short count);

  bool collectOnLeave = false;
  CToggleSwitcher* switcher = nullptr;  // a view of the window
  CPane* pageArea = nullptr;            // view 1
  short pageNum = -1;
  CTogglePane* currentPane = nullptr;
  std::vector<paneInfoStruct> pages;
  std::vector<short> described;  // page numbers, in the order first described
};

// The resizable paged window: its contents follow the window's size and
// the page area (normally a CAutoScrollPane) does the scrolling.
class CToggleResizeWind : public CToggleWind {
 public:
  CToggleResizeWind(short pageCount, short dialogID, CDirector* director, long id);
  ~CToggleResizeWind() override = default;

  void* GetBasedOn(short classId) override;
  // Never window-level scroll bars or a size box, whatever is asked.
  void MakePanorama(bool hScroll, bool vScroll, bool sizeBox) override;
};

// The tab order of the window's current page, wrapping at both ends.
void FindFirstGophers(CToggleWind* window, tGopherInfo* info);
