/*
 * Plays the window side of a price list without drawing anything: calls from the document land in
 * public counters and fields that a test reads, and the answers come from fields the test sets
 * beforehand. MakeTestWindow builds a window for a document and hands its ownership to the caller,
 * while LastTestWindow keeps a plain pointer to it. That pointer is valid only as long as the
 * owner keeps the window, and the next window made replaces it.
 */
#pragma once
// A stand-in for the price-list window: it remembers what the document
// asked of it, answers the question before closing as told, and runs a
// "group editor" that names the group and saves it, or cancels.

#include <string>
#include <vector>

#include "products/records/CPriceList.h"
#include "products/records/CProdGroup.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"

namespace recordstest {

class PriceListTestWindow : public CPriceListWindow {
 public:
  explicit PriceListTestWindow(CPriceList* doc) : doc(doc) {}

  void Build(CDBStream*) override { built = true; }
  void ShowPage(short p) override { page = p; }
  short GetShownPage() override { return page; }
  bool IsVisible() override { return visible; }
  void Hide() override { visible = false; }
  void BringForward() override {}
  void ShowAfterOpen(bool) override {}
  void GetWindowRect(Rect* rect) override { *rect = Rect{40, 40, 440, 640}; }
  void SetWindowRect(const Rect&) override {}
  long AskBeforeClosing(ConstStringPtr message, short, short, short) override {
    // The message is a length-prefixed string: message[0] holds the length and the text starts one
    // byte later. The copy lets a test read it after the call.
    asked.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    return answer;
  }
  void SetWindowName() override {}
  CWindow* GetWindow() override { return nullptr; }
  void RemoveProductFromDisplay(CPriceObject* product) override { removed.push_back(product); }
  // Adds one for on and takes one for off, so a matched pair ends at 0 and a missing or doubled
  // call leaves another value, which a bool would hide.
  void SetTableIgnoresListChanges(bool ignore) override { ignoring += ignore ? 1 : -1; }
  void SuspendTableSort(bool suspend) override { sortSuspended += suspend ? 1 : -1; }
  void HoldTableRedraw(bool hold, bool) override { redrawHeld += hold ? 1 : -1; }
  void RedrawProductTable() override { ++tableRedraws; }
  void BuildTablePopups() override {}
  void SetTableSort(short column, unsigned char order) override {
    sortColumn = column;
    sortOrder = order;
  }
  void GetTableSort(short* column, unsigned char* order) override {
    *column = sortColumn;
    *order = sortOrder;
  }
  bool GetTableColDefs(PopTableColDef*) override { return false; }
  bool IsProductTableVisible() override { return visible && page == kPriceListPageProducts; }
  bool IsGroupsTableVisible() override { return visible && page == kPriceListPageGroups; }
  void RedrawGroupsTable() override { ++groupRedraws; }
  bool RunGroupEditor(CProdGroup* group) override {
    ++editorRuns;
    // Leaves before the group is touched, so a cancelled editor neither names nor saves it.
    if (editorName.empty()) return false;
    group->SetName(editorName.c_str());
    return doc->AddSaveObject(group) == kSaveOK;
  }
  bool RunPriceSettings() override {
    ++settingsRuns;
    return settingsAnswer;
  }
  bool DoCommand(long) override { return false; }
  void UpdateMenus() override {}
  bool DragIsValid(Point, CDragCats*) override { return false; }
  bool Install1Clone(CDBStream*, Point, bool) override { return false; }

  CPriceList* doc;
  bool built = false;
  bool visible = true;
  short page = kPriceListPageProducts;
  long answer = cmdCancel;
  std::vector<std::string> asked;
  std::vector<CPriceObject*> removed;
  int ignoring = 0;
  int sortSuspended = 0;
  int redrawHeld = 0;
  int tableRedraws = 0;
  int groupRedraws = 0;
  int editorRuns = 0;
  std::string editorName;  // empty: the editor is cancelled
  int settingsRuns = 0;
  bool settingsAnswer = false;  // what the price settings dialog ends with
  // Differs from the column 1 the opening test expects, so a sort that was never handed over
  // shows.
  short sortColumn = -2;
  unsigned char sortOrder = 0;
};

// The last window made, for the test to look at; installed as the maker.
inline PriceListTestWindow*& LastTestWindow() {
  // One pointer for the whole program, even when several source files include this header; it is
  // returned by reference so that callers can assign it.
  static PriceListTestWindow* window = nullptr;
  return window;
}
inline std::unique_ptr<CPriceListWindow> MakeTestWindow(CPriceList* doc) {
  auto window = std::make_unique<PriceListTestWindow>(doc);
  LastTestWindow() = window.get();
  return window;
}

}  // namespace recordstest
