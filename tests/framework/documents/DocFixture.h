/*
 * Supplies the document tests with a text document, an application and an Apple event to send.
 * TextDoc carries its text through save, save as and revert by way of CDataFile, and notes the
 * pages it prints. DocTest swaps the standard test application for a DocApp and gives each test a
 * temporary folder. File dialog script, print script and save option are shared state, so they are
 * reset around each test.
 */
#pragma once
// A document that keeps its contents as text in a data file, in a headless
// application whose file types, factoring and interaction tests can set.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/documents/CDataFile.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/CPrinter.h"
#include "framework/scripting/CAppleEvent.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Draw.h"
#include "platform/memory/Memory.h"
#include "platform/print/Printing.h"
#include "platform/resources/Resource.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/framework/documents/DocTestSupport.h"

namespace fs = std::filesystem;

class DocApp : public TestApp {
 public:
  // The count is stored as given and not taken from the list, so a test can set the two apart. The
  // list must fit in the fileTypes array, as nothing checks it here.
  void SetFileTypes(short count, std::initializer_list<OSType> types) {
    fileTypeCount = count;
    int i = 0;
    for (OSType t : types) fileTypes[i++] = t;
  }
  void SetFactoring(long mode, bool rec) {
    factoringMode = mode;
    recording = rec;
  }
};

// Can be told to refuse a save and can report its own destruction, which lets a test see whether
// closing really deleted the document.
class TextDoc : public CDocument {
 public:
  // The flag belongs to the test and must outlive the document, whose destructor writes to it.
  // Null means that no one is watching.
  TextDoc(bool printable, bool* alive) : CDocument(printable), alive(alive) {
    if (alive) *alive = true;
  }
  ~TextDoc() override {
    if (alive) *alive = false;
  }

  bool DoSave() override {
    // A document without a file has nowhere to write yet, so a plain save turns into asking for a
    // name. This comes before failSave, which is then checked in DoSaveAs.
    if (!file) return DoSaveFileAs();
    if (failSave) return false;
    Write(static_cast<CDataFile*>(file));
    return true;
  }
  // Builds and fills the new file before letting go of the old one. If any step throws, the new
  // object is deleted and the document keeps its former file and its changed state. An existing
  // file is opened and overwritten without being created again.
  bool DoSaveAs(plat::FSSpec* spec) override {
    if (failSave) return false;
    auto* f = new CDataFile;
    try {
      f->SpecifyFSSpec(spec);
      if (!f->ExistsOnDisk()) f->CreateNew(FourCC("VQdc"), FourCC("TEXT"));
      f->Open(3);
      Write(f);
    } catch (...) {
      delete f;
      throw;
    }
    delete file;
    file = f;
    return true;
  }
  // Needs a file that is already open, as no check is made. The block read is released once its
  // bytes are copied into text.
  void DoRevert() override {
    auto* f = static_cast<CDataFile*>(file);
    Handle h = f->ReadAll();
    text = HandleBytes(h);
    plat::DisposeHandle(h);
    SetChanged(false);
  }
  void Edit(std::string t) {
    text = std::move(t);
    SetChanged(true);
  }
  void Paginate() override {
    // With no page count set by the test, the ordinary pagination applies; a count of 3, say,
    // gives 3 rows in a single column.
    if (pagesDown <= 0) return CDocument::Paginate();
    printer->SetStrips(pagesDown, 1);
    printer->SetAllStripWidths(pageWidth);
    printer->SetAllStripHeights(pageHeight);
  }
  void PrintPageOfDoc(short page) override {
    printed += std::to_string(page) + " ";
    const Rect mark{0, 0, 20, 20};
    plat::PaintRect(&mark);
  }
  using CDocument::SaveToOtherFile;

  std::string text;
  std::string printed;
  bool failSave = false;
  short pagesDown = 0;
  bool* alive = nullptr;

 private:
  void Write(CDataFile* f) {
    Handle h = HandleOf(text);
    // The block stays with this method after WriteAll, so it is released on both paths. The
    // changed mark is cleared after a successful write and survives a failed one.
    try {
      f->WriteAll(h);
    } catch (...) {
      plat::DisposeHandle(h);
      throw;
    }
    plat::DisposeHandle(h);
    SetChanged(false);
  }
};

class DocTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The base's application is destroyed before the new one is built, so the two do not exist
    // side by side. Afterwards app owns the object and docApp is a plain typed pointer to it.
    app.reset();
    docApp = new DocApp;
    app.reset(docApp);
    Start();
    plat::AddResource({FourCC("STR#"), 128, "", {"quitting", "closing", "Undo ", "Redo "}});
    // Gives both alerts the resources they are looked up by; the item lists are left empty.
    for (short id : {kRevertAlert, kSaveChangesAlert}) {
      plat::AddResource({FourCC("ALRT"), id, "", {{"bounds", {0, 0, 130, 360}}}});
      plat::AddResource({FourCC("DITL"), id, "", nlohmann::json::object()});
    }
    std::string pattern = (fs::temp_directory_path() / "vq-doc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    plat::ClearFileDialogScript();
    CDocument::SetSaveOption(kSaveAsk);
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    plat::ClearPrintScript();
    CDocument::SetSaveOption(kSaveAsk);
    // The base is torn down before the folder is removed, so the application is finished with when
    // its files disappear.
    AppTest::TearDown();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  static std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static plat::FSSpec SpecOf(const fs::path& p) {
    plat::FSSpec spec;
    plat::PathToFSSpec(p, &spec);
    return spec;
  }
  // A document saved once to `name` in the folder, holding `text`.
  TextDoc* SavedDoc(const std::string& name, const std::string& text, bool* alive = nullptr) {
    // Not printable, and handed to the caller as a bare pointer. Edit marks the document changed,
    // and the successful save clears that again.
    auto* doc = new TextDoc(false, alive);
    doc->Edit(text);
    plat::FSSpec spec = SpecOf(folder / name);
    EXPECT_TRUE(doc->DoSaveAs(&spec));
    return doc;
  }

  DocApp* docApp = nullptr;
  fs::path folder;
};

// An event to the program itself, kept until the test ends.
class TestEvent {
 public:
  // Addressed to the program itself. The reply starts out empty, and the destructor disposes of
  // both descriptors.
  TestEvent(OSType cls, OSType id) {
    plat::AECreateAppleEvent(cls, id, &CApplication::selfPsnDesc, plat::kAutoGenerateReturnID,
                             plat::kAnyTransactionID, &event);
  }
  ~TestEvent() {
    plat::AEDisposeDesc(&event);
    plat::AEDisposeDesc(&reply);
  }
  // Returns the event itself so that parameters can be chained. A failed put is not reported.
  TestEvent& Put(AEKeyword key, DescType type, const void* data, long size) {
    plat::AEPutParamPtr(&event, key, type, data, plat::Size(size));
    return *this;
  }
  TestEvent& PutType(AEKeyword key, DescType type, OSType value) { return Put(key, type, &value, sizeof value); }
  TestEvent& NeverInteract() {
    plat::SInt32 level = 0x10;
    plat::AEPutAttributePtr(&event, plat::keyInteractLevelAttr, plat::typeSInt32, &level, sizeof level);
    return *this;
  }
  // Hands the event to `target` as the generic handlers would; the code
  // of the failure that came out, 0 when none.
  template <typename Target>
  short SendTo(Target* target) {
    // Turns a CException into its code; an exception of any other type passes through to the test.
    try {
      CAppleEvent wrapped(&event, &reply, 0);
      AEDesc result{};
      target->DoAppleEvent(&wrapped, &result);
      plat::AEDisposeDesc(&result);
    } catch (const CException& e) {
      return e.Code();
    }
    return 0;
  }

  AppleEvent event{};
  AppleEvent reply{};
};
