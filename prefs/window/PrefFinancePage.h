#pragma once
// The finance page of the preferences window: the user's two lists of
// finance terms (a number of periods and the rate for it), each in a table
// with a term field, a rate field in percent and the unit of the term under
// it. The page edits copies; OK puts them in place of the user's lists.

#include <array>
#include <vector>

#include "prefs/CUserPrefs.h"
#include "ui/tables/CSelectTable.h"
#include "ui/text/CTogglePane.h"

class CDecimalText;
class CIntegerText;
class CPrefWindow;
class CScrollPane;

constexpr short kPrefFinancePaneItems = 1211;

// Items of the finance page: list A, then the same four for list B.
enum : short {
  kFinanceTableAItem = 1,
  kFinanceTermAItem = 2,
  kFinanceUnitAItem = 3,
  kFinanceRateAItem = 4,
  kFinanceTableBItem = 5,
  kFinanceTermBItem = 6,
  kFinanceUnitBItem = 7,
  kFinanceRateBItem = 8,
  // The titles of the fields, which show only with them.
  kFinanceTermTitleAItem = 11,
  kFinanceRateTitleAItem = 12,
  kFinancePercentAItem = 13,
  kFinanceTermTitleBItem = 14,
  kFinanceRateTitleBItem = 15,
  kFinancePercentBItem = 16,
};

// The units of a term (list 3000): one period, several periods.
constexpr short kTermUnitList = 3000;
constexpr short kTermUnitOne = 5;
constexpr short kTermUnitMany = 9;
// What Clear and New name in the Edit menu: a finance term.
constexpr short kFinanceTermKind = 22;

// One list of finance terms, shown as term, unit and rate in percent. It
// owns the array of terms it shows.
class CFinanceTable : public CSelectTable {
 public:
  // `page` supervises the table and hears its selection.
  CFinanceTable(CScrollPane* scrollPane, CBureaucrat* page, const std::vector<FinanceTerm>& terms);
  ~CFinanceTable() override;

  bool BecomeGopher(bool become) override;
  // The table's own New and Delete buttons act on its own list, whatever
  // had the focus before.
  void DoCommand(long command) override;
  void DrawCell(TableCell cell, Rect* r) override;

  std::vector<FinanceTerm> Terms();
  long CountTerms();
  FinanceTerm GetTerm(long row);
  void SetTerm(long row, const FinanceTerm& term);
  void AppendTerm(const FinanceTerm& term);
  void RemoveTerm(long row);
  // The 1-based row selected, 0 for none.
  short SelectedRow();
};

class CPrefFinancePane : public CTogglePane {
 public:
  explicit CPrefFinancePane(CPrefWindow* window);
  ~CPrefFinancePane() override = default;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void CollectData() override;

  // The fields of list A (or B) show the term of the 1-based row, or hide
  // for row 0. Unless forced, the field being edited must give up its text
  // first.
  void SetCurrentRate(short row, bool force, bool listA);

  CFinanceTable* GetTable(bool listA) const { return listA ? tableA : tableB; }
  // The table of the list whose table or field has the focus, or null.
  CFinanceTable* TargetTable();

 private:
  struct List {
    CFinanceTable* table = nullptr;
    CIntegerText* termField = nullptr;
    CDecimalText* rateField = nullptr;
    short unitItem = 0;
    std::array<short, 3> titleItems{};  // "Term:", "Rate:" and the percent sign
    short currentRow = -1;              // -1 before the first display
  };

  List& ListOf(bool listA) { return listA ? a : b; }
  // The list whose table or field is the target, or null.
  List* TargetList();
  // A field's value into its list's current row.
  void CheckToUpdate(List& list, bool term);
  void ShowUnit(List& list, short term);

  List a, b;
  CFinanceTable* tableA = nullptr;
  CFinanceTable* tableB = nullptr;
};
