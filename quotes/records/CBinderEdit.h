#pragma once
// A binder: the ordered pages of a quote or invoice body. Every page
// carries its 1-based position as its element id. The editing binder adds
// the current page and the currency check across its lines.

#include "framework/core/CString.h"
#include "store/objects/CObjectList.h"

class CBinderView;
class CCatObject;
class CDragCats;
class CPageQuote;
class CPageSwitcher;
class CScrollPane;

constexpr OSType kAEClassBinder = FourCC("binD");

class CBinder : public CObjectList {
 public:
  CBinder();
  CBinder(const CBinder& other);
  ~CBinder() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CBinder* Copy() override;

  // Broadcasts 2055.
  virtual void SetDirty();
  // The n-th page (1-based); fails with 30 when there is none.
  virtual CObjectList* GetPage(long n);
  // Pages numbered 1, 2, 3 … in list order.
  void SetPageNumbering();
  // Every object of every page, pages in order and each page's in order.
  void ForEachLine(const Action& fn);

  void InsertAt(CDBObject* object, long index) override;
  void DeleteItem(long index) override;
  // The list form, then the pages renumbered.
  void LoadDB(CDBStream* stream) override;
};

class CBinderEdit : public CBinder {
 public:
  CBinderEdit(long resolveCmd, long openCmd, long checkCmd);
  CBinderEdit(const CBinderEdit& other);
  ~CBinderEdit() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CBinderEdit* Copy() override;

  // A new binder's first factory makes its first page at once.
  void SetMasterProc(MasterProc proc) override;

  // Appends a page named 128/8 and answers it.
  virtual CObjectList* NewPage();
  // Removes and deletes the page (not the last one); broadcasts 2016.
  virtual bool DeletePage(CObjectList* page);
  virtual CObjectList* GetCurrentPage() { return itsCurrentPage; }
  virtual void SetCurrentPage(CObjectList* page) { itsCurrentPage = page; }
  short GetPageNum() const { return itsPageNum; }
  // No current page: the contents are shown.
  virtual bool InContents() { return itsCurrentPage == nullptr; }

  // Attaches the window's views, or with no scroll pane lets go of them:
  // the outline is installed in the scroll pane and every page gets the
  // page view; the contents are shown (no current page, number -1 until
  // the switcher moves).
  virtual void SetEditDisplayMode(CScrollPane* scroll, CPageSwitcher* switcher, CBinderView* pageView,
                                  CBinderView* outline);
  CScrollPane* GetScrollPane() const { return itsScrollPane; }
  CPageSwitcher* GetSwitcher() const { return itsSwitcher; }
  CBinderView* GetPageView() const { return itsPageView; }
  CBinderView* GetContents() const { return itsContents; }
  // 2302 shows the switcher's page in the page view, or the outline for a
  // page number below 1; answers whether the command was the binder's.
  virtual bool DoCommand(long command);
  // Enables 2000 and 2247 (new page) while the scroll pane is really
  // visible, and 21 (delete page) when a page of several is shown.
  virtual void UpdateMenus();
  // While a page is shown a point in the scroll pane; while the contents
  // are shown the outline decides.
  virtual bool DragIsValid(Point where, CDragCats* task);
  virtual void DragNotValid(CDragCats* task);
  // Shows page `n` (clamped to the page count; 0 or less the contents).
  virtual void GoPage(short n);

  // The lines' source documents: the lines keep their own prices while
  // their lists are closed, so nothing is counted lost yet.
  virtual void CheckLostDocuments(unsigned char open);
  virtual bool HasLostSources() { return false; }
  virtual void AutoResolveLostDocuments() {}

  // Every line of every page, and `line` when given, must share one
  // currency; answers its code (empty: the office's own). On a difference
  // alerts 2073/38 with the differing line's name and fails with 1.
  virtual CString GetCurrency(CCatObject* line);

  void InsertAt(CDBObject* object, long index) override;
  void DeleteItem(long index) override;
  // 2054 from a page is passed on; 2023 marks the binder dirty.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

 protected:
  // Shows the switcher's page, or the contents, in the scroll pane.
  virtual void SwitchToPage();
  void SwitchToPage(short n);

  CObjectList* itsCurrentPage = nullptr;  // not owned
  CScrollPane* itsScrollPane = nullptr;   // the window's views, not owned
  CPageSwitcher* itsSwitcher = nullptr;
  CBinderView* itsPageView = nullptr;
  CBinderView* itsContents = nullptr;
  short itsPageNum = 0;
  long itsResolveCmd;
  long itsOpenCmd;
  long itsCheckCmd;
};
