/*
 * Binds a CPopTable to Named objects, so tests can sort it by either column and then read the
 * resulting order back with NamesOf. The table takes a row's text from its object and sorts the
 * object list itself with the comparator that fits the column. On the way it records sorts,
 * changes and visibility calls, and failSort makes a sort fail on request.
 */
#pragma once
// A sortable list of named, numbered objects in a window, for the list
// table tests and benchmarks: column 0 shows the name, column 1 the number.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Failures.h"
#include "store/objects/CDBObject.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/C7IconButton.h"
#include "ui/tables/CColumnHeader.h"
#include "ui/tables/CPopTable.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"

namespace uitest {

constexpr unsigned short kTagNamed = 9102;

class Named : public CDBObject {
 public:
  Named(std::string name, long number) : CDBObject(kTagNamed), name(std::move(name)), number(number) {}
  std::string name;
  long number;
};

inline int ByName(void* a, void* b, void*) {
  return CompareCStrings(static_cast<Named*>(a)->name.c_str(), static_cast<Named*>(b)->name.c_str(), true);
}
inline int ByNumber(void* a, void* b, void*) {
  // Compares instead of subtracting, because the difference of two longs may overflow or not fit
  // the int result.
  const long x = static_cast<Named*>(a)->number, y = static_cast<Named*>(b)->number;
  return x < y ? -1 : x > y ? 1 : 0;
}

class ListTable : public CPopTable {
 public:
  using CPopTable::CPopTable;

  CString GetRowsColText(long row, short column) override {
    auto* obj = static_cast<Named*>(GetRowsObject(row));
    if (!obj) return CString();
    return column == 1 ? CString(std::to_string(obj->number).c_str()) : CString(obj->name.c_str());
  }
  void SortListByCol(short column, bool up) override {
    // Counted before the failures below, so a failed sort counts too. Both failures come before
    // SortIt and leave the list's order as it was.
    ++sorts;
    sortedWhileSuspended = IsSortSuspended();
    if (failSort == 1) Failure(kFailCancelled, 0);
    if (failSort == 2) throw std::runtime_error("not the framework's");
    SortIt(objectList->GetList(), column == 1 ? ByNumber : ByName, nullptr, up);
  }
  void ColumnVisChanged(short column, bool visible) override { visChanges.emplace_back(column, visible); }
  void SetChanged(bool changed) override {
    // Counts calls that set the flag, not those that clear it; both reach the base class.
    if (changed) ++changes;
    CPopTable::SetChanged(changed);
  }
  // The list keeps its field choices itself.
  long GetColIndex(short column) override {
    // A column that was never given a field reads as 0.
    return column >= 0 && std::size_t(column) < fields.size() ? fields[std::size_t(column)] : 0;
  }
  void SetColIndex(short column, long field) override {
    if (column < 0) return;
    // Columns skipped over are filled with 0: setting column 3 first makes four entries, the first
    // three 0.
    if (fields.size() <= std::size_t(column)) fields.resize(std::size_t(column) + 1);
    fields[std::size_t(column)] = field;
  }
  void DropAddColumnButton() {
    delete addColumnButton;
    // Cleared so that nothing later follows the pointer to the deleted button.
    addColumnButton = nullptr;
  }
  bool HasKeyMark() {
    for (short c = 0; c < GetColCount(); ++c)
      if (GetHeader(c)->IsKey()) return true;
    return false;
  }

  int sorts = 0;
  int changes = 0;
  int failSort = 0;  // 1: a framework failure, 2: another exception
  bool sortedWhileSuspended = false;
  std::vector<std::pair<short, bool>> visChanges;
  std::vector<long> fields;
};

inline std::vector<std::string> NamesOf(CObjectList& list) {
  std::vector<std::string> out;
  for (long i = 1; i <= list.GetNumItems(); ++i) out.push_back(static_cast<Named*>(list.NthItem(i))->name);
  return out;
}

}  // namespace uitest
