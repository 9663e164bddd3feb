#pragma once
// An application whose documents are text files opened from their
// specification, each with a window of the fake layer, so that scripts can
// open, print, close and quit through the application's own handlers; what
// happens is written to one log in order.

#include <string>
#include <vector>

#include "SelfSend.h"
#include "framework/documents/CDataFile.h"
#include "framework/documents/DocumentClassIds.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "tests/framework/documents/DocFixture.h"

class LoggedDoc : public TextDoc {
 public:
  // An untitled document when `spec` is null.
  LoggedDoc(std::vector<std::string>* log, FakeWindowLayer* layer, const plat::FSSpec* spec)
      : TextDoc(true, nullptr), log(log) {
    pagesDown = 1;
    if (spec) {
      auto* f = new CDataFile;
      try {
        f->SpecifyFSSpec(spec);
        f->Open(plat::fsRdWrPerm);
      } catch (...) {
        delete f;
        throw;
      }
      file = f;
      name = std::string(plat::PStringView(spec->name));
    } else {
      name = "untitled";
    }
    if (layer) SetWindow(AsWindow(layer->Add(this)));
  }
  ~LoggedDoc() override { log->push_back("close " + name); }
  void PrintPageOfDoc(short page) override {
    log->push_back("print " + name);
    TextDoc::PrintPageOfDoc(page);
  }

  std::vector<std::string>* log;
  std::string name;
};

class EventsApp : public DocApp {
 public:
  std::vector<std::string> log;
  FakeWindowLayer* layer = nullptr;
  bool withWindows = true;
  plat::FSSpec chosen{};  // what the open dialog answers; no name: cancelled

  void OpenDocument(plat::FSSpec* spec, OSType type) override {
    log.push_back("open " + std::string(plat::PStringView(spec->name)) + " " + SentEvents::Code(type));
    // A new document's window comes to the front and its document is the
    // target, as the window layer makes it.
    gGopher = new LoggedDoc(&log, withWindows ? layer : nullptr, spec);
  }
  void CreateDocument() override {
    log.push_back("create");
    gGopher = new LoggedDoc(&log, withWindows ? layer : nullptr, nullptr);
  }
  bool ChooseFile(plat::FSSpec* spec, OSType* type) override {
    if (!chosen.name[0]) return false;
    *spec = chosen;
    *type = FourCC("TEXT");
    return true;
  }
  void SetRunning(bool r) { running = r; }
};

class AppEventsTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // The first application goes before the next is made: it leaves no
    // application behind it.
    app.reset();
    events = new EventsApp;
    events->layer = &windows;
    app.reset(events);
    docApp = events;
    Start();
    windows.onUserClose = [this](CWindow* w) {
      if (auto* doc = static_cast<CDocument*>(windows.SupervisorOf(w)->GetBasedOn(kClassCDocument)))
        doc->Close(false);
    };
  }
  void TearDown() override {
    // The documents go before the application that owns them.
    CApplication* owner = events;
    while (owner->GetDirectors() && owner->GetDirectors()->GetNumItems() > 0)
      delete owner->GetDirectors()->FirstItem();
    DocTest::TearDown();
  }

  // A text file of type "TEXT" in the test's folder.
  plat::FSSpec MakeFile(const std::string& name, const std::string& text = "x") {
    plat::FSSpec spec = SpecOf(folder / name);
    EXPECT_EQ(plat::FSpCreate(spec, FourCC("VQdc"), FourCC("TEXT")), plat::noErr);
    WriteFile(folder / name, text);
    return spec;
  }
  // A list of file specifications, as a launcher or a script names files.
  static AEDesc FileList(const std::vector<plat::FSSpec>& specs) {
    AEDesc list;
    plat::AECreateList(nullptr, 0, false, &list);
    for (const plat::FSSpec& s : specs) plat::AEPutPtr(&list, 0, plat::typeFSS, &s, sizeof s);
    return list;
  }
  long DocumentCount() { return events->CountObjects(FourCC("docu")); }

  EventsApp* events = nullptr;
};
