#pragma once
// Stand-ins for the layout editor's panes and dialog, which live in a layer
// above the records, and a fixture that sets them for each test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/views/CPane.h"
#include "layout/records/CLayoutBlock.h"
#include "layout/records/CUserBlock.h"
#include "layout/records/LayoutEditing.h"
#include "platform/resources/Resources.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "tests/ui/UiFixture.h"

namespace layouttest {

using namespace objtest;

class FakeSample : public CQuoteSampleAccess {
 public:
  Point GetSelectedPart() override { return selected; }
  bool IsActive() override { return active; }
  void ModContent() override { ++modCount; }
  void ResizeLastCol() override { ++resizedLast; }
  short GetColField(short column) override { return column < 10 ? fields[column] : 0; }
  short GetColWidth(short column) override { return column < 10 ? widths[column] : 0; }

  Point selected{-1, -1};
  bool active = true;
  int modCount = 0;
  int resizedLast = 0;
  short fields[10] = {};
  short widths[10] = {};
};

class FakeBlockPane : public CPane, public CBlockPaneAccess {
 public:
  FakeBlockPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v)
      : CPane(enclosure, supervisor, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP) {}
  bool IsSelected() override { return selected; }
  void ModContent(CLayoutBlock*) override { ++modCount; }
  // Records the type and builds nothing, so the list shows how often and for what types a block
  // asked for new content.
  void CreateContent(short type) override { created.push_back(type); }
  CEditTextPrint* GetTextPane() override { return textPane; }
  CQuoteSampleAccess* GetSample() override { return sample.get(); }

  bool selected = false;
  int modCount = 0;
  std::vector<short> created;
  CEditTextPrint* textPane = nullptr;  // not owned: a subpane
  std::unique_ptr<FakeSample> sample;
};

class FakeEditor : public CLayoutEditorAccess {
 public:
  long GetPageAttr() override { return pageAttr; }
  void UnhiliteAll() override { calls.push_back("unhilite"); }
  // Takes text and preset blocks, as the editor would place them.
  CDBObject* Install1Clone(unsigned short tag, Point*, long*, CDBStream* stream) override {
    // Logged before the tag is checked, so a refused tag still appears in the list.
    calls.push_back("install " + std::to_string(tag));
    if (tag != 69) return nullptr;
    // The list owns the block and the caller gets a plain pointer. Through unique_ptr the block
    // stays at its address when the vector grows.
    installed.push_back(std::make_unique<CUserBlock>());
    installed.back()->LoadDB(stream);
    return installed.back().get();
  }
  void RebuildBlockPanes() override { calls.push_back("rebuild"); }

  long pageAttr = 2;
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<CUserBlock>> installed;
};

class FakeLayoutServices : public CLayoutServices {
 public:
  CPane* CreatePane(CLayoutBlock* block, CView* enclosure, CBureaucrat* supervisor, long width, long height, long h,
                    long v) override {
    auto* made = new FakeBlockPane(enclosure, supervisor, width, height, h, v);
    // Only entry tables get a sample; for other types GetSample returns null.
    if (block->GetType() == kBlockEntryTable) made->sample = std::make_unique<FakeSample>();
    lastPane = made;
    return made;
  }
  bool ShowInfo(CLayoutBlock* block) override {
    ++dialogs;
    // Without a dialog set by the test the answer is false, though the call is still counted.
    if (dialog) return dialog(block);
    return false;
  }
  CLayoutEditorAccess* EditorOf(CPane* mainPane) override {
    // The null check matters: editorPane is null by default, and a null mainPane would otherwise
    // match it.
    return mainPane && mainPane == editorPane ? &editor : nullptr;
  }

  std::function<bool(CLayoutBlock*)> dialog;
  int dialogs = 0;
  FakeBlockPane* lastPane = nullptr;
  CPane* editorPane = nullptr;
  FakeEditor editor;
};

// Real windows, the program's resources and the stand-ins set.
class LayoutTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A failed load ends SetUp here, and the test body is then not run.
    ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), plat::noErr);
    SetLayoutServices(&services);
    // Set anew for each test, so a test that changes the global does not affect the next.
    gDefLayoutFont = 21;
  }
  void TearDown() override {
    SetLayoutServices(nullptr);
    UiTest::TearDown();
  }
  // Gives null when the block has no pane yet or one of another class, so call CreatePane first.
  FakeBlockPane* PaneOf(CLayoutBlock& block) { return dynamic_cast<FakeBlockPane*>(block.GetPane()); }

  FakeLayoutServices services;
};

}  // namespace layouttest
