#pragma once
// A binder: the ordered pages of a quote or invoice body. Every page
// carries its 1-based position as its element id. The editing binder adds
// the current page and the currency check across its lines.

#include "framework/core/CString.h"
#include "store/objects/CObjectList.h"

class CCatObject;
class CPageQuote;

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

  // Every line of every page, and `line` when given, must share one
  // currency; answers its code (empty: the office's own). On a difference
  // alerts 2073/38 with the differing line's name and fails with 1.
  virtual CString GetCurrency(CCatObject* line);

  void DeleteItem(long index) override;
  // 2054 from a page is passed on; 2023 marks the binder dirty.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

 protected:
  CObjectList* itsCurrentPage = nullptr;  // not owned
  short itsPageNum = 0;
  long itsResolveCmd;
  long itsOpenCmd;
  long itsCheckCmd;
};
