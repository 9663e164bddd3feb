#pragma once
// Two document windows whose documents take dropped test objects into a
// drag table each, for the drag and clipboard tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CTask.h"
#include "framework/documents/CClipboard.h"
#include "platform/clock/Ticks.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/UiFixture.h"
#include "ui/drag/CDragCats.h"
#include "ui/drag/CDragDoc.h"
#include "ui/tables/CDragTable.h"

namespace uitest {

constexpr unsigned short kTagTestObject = 9001;
constexpr OSType kTestClipType = FourCC("Tobj");

// A stored object that is a number.
class TestObject : public CDBObject {
 public:
  explicit TestObject(long v = 0) : CDBObject(kTagTestObject), value(v) {}
  void StoreDB(CDBStream* s) override {
    CDBObject::StoreDB(s);
    s->StoreLong(value);
  }
  void LoadDB(CDBStream* s) override {
    CDBObject::LoadDB(s);
    s->LoadLong(&value);
  }
  long value;
};

// A document that takes test objects at its table's drop line.
class TestDoc : public wintest::LogDirector, public CDragDoc {
 public:
  using LogDirector::LogDirector;
  bool DragIsValid(Point where, CDragCats* task) override {
    const bool ok = table ? table->DragIsValid(where, task) : acceptWithoutTable;
    marks.push_back(table ? table->GetAdornedLine() : -1);
    if (onValid) onValid();
    return ok;
  }
  void DragNotValid(CDragCats* task) override {
    if (table) table->DragNotValid(task);
  }
  bool Install1Clone(CDBStream* stream, Point where, bool dropped) override {
    auto* obj = new TestObject;
    obj->LoadDB(stream);
    const long line = table ? table->GetDropLine() : 0;
    const long at = line >= 1 && line <= list.GetNumItems() ? line + installed : list.GetNumItems() + 1;
    list.InsertAt(obj, at);
    ++installed;
    dropPoints.push_back(where);
    droppedFlags.push_back(dropped);
    return true;
  }
  // The document keeps the undoable tasks handed up to it.
  void Notify(CTask* task) override {
    if (task) tasks.emplace_back(task);
  }
  bool IsSharedRecordDoc() override { return shared; }
  bool IsReloadingOthersChanges() override { return reloading; }

  CObjectList list{true, false, false, false};
  CDragTable* table = nullptr;
  long installed = 0;
  std::vector<long> marks;
  std::vector<Point> dropPoints;
  std::vector<bool> droppedFlags;
  std::function<void()> onValid;
  void DoCommand(long command) override { commands.push_back(command); }
  bool acceptWithoutTable = true;
  std::vector<long> commands;
  bool shared = false;
  bool reloading = false;
  std::vector<std::unique_ptr<CTask>> tasks;
};

inline std::vector<long> Values(CObjectList& list) {
  std::vector<long> out;
  for (long i = 1; i <= list.GetNumItems(); ++i) out.push_back(static_cast<TestObject*>(list.NthItem(i))->value);
  return out;
}

class DragTest : public UiTest {
 protected:
  static constexpr short kRowHeight = 20;
  static constexpr short kTableTop = 10;
  static constexpr short kTableLeft = 10;

  void TearDown() override {
    for (TestDoc* d : docs) {
      if (d->table) d->table->SetObjectList(nullptr);
      d->list.DisposeItems();
    }
    gHasKnDrag = false;
    plat::ScriptDropLocation(std::nullopt);
    StopAll();
    plat::UseManualClock(false);
  }

  // A document window at `content` with a drag table of `count` objects
  // numbered from `first`.
  using TableMaker = std::function<CDragTable*(CWindow*, TestDoc*)>;
  TestDoc* Doc(const std::string& name, Rect content, long first, long count, const TableMaker& make = {}) {
    auto* d = new TestDoc(&live, &log, name);
    auto* w = new CWindow(&content, false, kProcZoomDocument, false, true, d);
    d->SetWindow(w);
    w->Select();
    Clean(w);
    for (long i = 0; i < count; ++i) d->list.Append(new TestObject(first + i));
    d->table = make ? make(w, d) : new CDragTable(w, d, 200, 200, kTableLeft, kTableTop, sizFIXEDLEFT, sizFIXEDTOP);
    d->table->SetDefaults(0, kRowHeight);
    d->table->SetObjectList(&d->list);
    d->table->SetDragClipType(kTestClipType);
    d->table->AddPasteType(kTestClipType);
    d->table->SetPermissions(true, true, true);
    docs.push_back(d);
    return d;
  }
  static CWindow* WindowOf(TestDoc* d) { return d->GetWindow(); }
  // A row's centre in its window's coordinates, and on the screen.
  static Point RowLocal(short row) { return {short(kTableTop + row * kRowHeight + 10), short(kTableLeft + 50)}; }
  static Point RowGlobal(TestDoc* d, short row) {
    const Rect c = Bounds(WindowOf(d));
    const Point p = RowLocal(row);
    return {short(c.top + p.v), short(c.left + p.h)};
  }
  // Held at `at` for a press long enough to be a drag.
  static std::vector<plat::MouseSample> Hold(Point at, int ticks = 20) {
    return std::vector<plat::MouseSample>(std::size_t(ticks), plat::MouseSample{at, true});
  }
  static void Then(std::vector<plat::MouseSample>& t, Point at, int ticks = 2, bool down = true) {
    for (int i = 0; i < ticks; ++i) t.push_back({at, down});
  }
  // Drags from the table's row with the scripted timeline.
  static void DragFrom(TestDoc* d, short row, std::vector<plat::MouseSample> timeline) {
    plat::ScriptMouse(std::move(timeline));
    WindowOf(d)->Prepare();
    d->table->DragObjects(RowLocal(row), long(plat::TickCount()));
  }

  std::vector<TestDoc*> docs;
};

}  // namespace uitest
