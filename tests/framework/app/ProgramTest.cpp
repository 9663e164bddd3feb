/*
 * Runs whole applications on the program's own resources and drives them as a user or a script
 * would, with menu picks, command keys and Apple events. Each test makes an application through
 * the fixture, scripts the answers to alerts and file dialogs in advance, and then runs the loop
 * until it goes idle. Results are read from the framework's globals, the platform's window list,
 * the alerts and dialogs shown, and the pixels on the screen. Answers have to be queued before the
 * loop runs, because dialogs are opened and answered inside it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramFixture.h"
#include "framework/app/CDirector.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/documents/CDocument.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/appleevents/Processes.h"
#include "platform/clipboard/Scrap.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Picture.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "platform/resources/Resource.h"
#include "tests/framework/scripting/ScriptFixture.h"
#include "tests/framework/scripting/SelfSend.h"

namespace programtest {
namespace program_test {

constexpr short kAppleMenu = 1;
constexpr short kFileMenu = 2;
constexpr short kWindowMenu = 4;
constexpr short kOpenItem = 2;
constexpr short kSaveChangesAlert = 151;
constexpr short kDontSave = 2;
constexpr short kCancel = 3;

// Show Clipboard's place among the Window menu's fixed items.
short ShowClipboardItem() {
  short menu = 0, item = 0;
  plat::MenuRef found = nullptr;
  // The item is found by its command rather than by a fixed number, so the tests keep working if
  // the menu's items move. FindMenuItem fills in the menu ID, the menu and the item number.
  gBartender->FindMenuItem(cmdToggleClip, &menu, &found, &item);
  EXPECT_EQ(menu, kWindowMenu);
  return item;
}

// The plainest application a program can make: a subclass with nothing of
// its own, and no set-up by hand.
class MinimalApp : public CApplication {};

// An untitled document with a window of its own and changes to save.
class TestDoc : public CDocument {
 public:
  explicit TestDoc(const char* title) : CDocument(false) {
    const Rect bounds{80, 60, 280, 360};
    auto* w = new CWindow(&bounds, false, kProcZoomDocument, false, true, this);
    // The window is handed to the document before it is titled and selected, so that it already
    // belongs to the document when it comes to the front.
    SetWindow(w);
    Str255 name;
    plat::SetPString(name, title);
    w->SetTitle(name);
    w->Select();
    // Marks the document as changed, so that closing it or quitting brings up the save alert.
    SetChanged(true);
  }
  // Reports success without writing anything, so no test needs a file behind the document.
  bool DoSave() override { return true; }
};

std::vector<plat::WindowRef> PlatformWindows() {
  std::vector<plat::WindowRef> out;
  // Hidden windows are in this list too, so the clipboard's window counts even before it is shown.
  for (plat::WindowRef w = plat::GetWindowList(); w; w = plat::GetNextWindow(w)) out.push_back(w);
  return out;
}

// A 100 × 100 picture of a black square.
plat::PicHandle BlackSquare() {
  plat::GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 100, 100};
  EXPECT_EQ(plat::NewGWorld(&world, 32, &bounds), plat::noErr);
  // The current port is kept and put back before the world is disposed of. Otherwise the current
  // port would be one that no longer exists.
  plat::GrafPtr saved = plat::GetPort();
  plat::SetPort(world);
  plat::PicHandle pic = plat::OpenPicture(&bounds);
  // Drawing between OpenPicture and ClosePicture is recorded into the picture. The caller owns the
  // result and releases it with KillPicture.
  plat::PaintRect(&bounds);
  plat::ClosePicture();
  plat::SetPort(saved);
  plat::DisposeGWorld(world);
  return pic;
}

TEST_F(ProgramTest, AMinimalApplicationGetsItsHelpersAndItsDirectorsOwnTheirWindows) {
  MinimalApp* minimal = Make<MinimalApp>();
  ASSERT_NE(gDesktop, nullptr);
  ASSERT_NE(gBartender, nullptr);
  ASSERT_NE(gDecorator, nullptr);
  ASSERT_NE(gClipboard, nullptr);
  ASSERT_NE(gClipboard->GetWindow(), nullptr);
  EXPECT_FALSE(gClipboard->GetWindow()->IsVisible()) << "the clipboard waits until it is asked for";
  EXPECT_EQ(gGopher, minimal);

  const Rect bounds{60, 40, 260, 340};
  auto* closed = new CDirector(minimal);
  auto* closedWindow = new CWindow(&bounds, false, kProcZoomDocument, false, true, closed);
  closed->SetWindow(closedWindow);
  auto* kept = new CDirector(minimal);
  auto* keptWindow = new CWindow(&bounds, false, kProcZoomDocument, false, true, kept);
  kept->SetWindow(keptWindow);
  // Each selection is handled as it would be between two clicks.
  keptWindow->Select();
  RunWith([] {});
  // Selected last, so this is the front window when Command-W arrives below.
  closedWindow->Select();
  RunWith([] {});
  // The count is taken here and compared by difference, since it also includes the clipboard's
  // hidden window.
  const std::size_t withBoth = PlatformWindows().size();

  // Close from the File menu's key: the front director closes, and its
  // window goes with it.
  RunWith([] { PostCommandKey('w'); });
  EXPECT_EQ(PlatformWindows().size(), withBoth - 1);
  EXPECT_EQ(gDesktop->GetTopWindow(), keptWindow);

  // The host asks to quit: the loop ends, the kept window's director agreed
  // and closed it, and the clipboard's window is only put away.
  plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
  // The quit event has to be in the queue already: Run keeps looping until the application is told
  // to quit and would not return without it.
  minimal->Run();
  minimal->Exit();
  EXPECT_FALSE(minimal->IsRunning());
  // The one window left is the clipboard's, which is hidden rather than closed.
  EXPECT_EQ(PlatformWindows().size(), 1u);
  ASSERT_NE(gClipboard, nullptr);

  // The application takes its helpers with it.
  app.reset();
  EXPECT_TRUE(PlatformWindows().empty());
  EXPECT_EQ(gDesktop, nullptr);
  EXPECT_EQ(gBartender, nullptr);
  EXPECT_EQ(gClipboard, nullptr);
}

TEST_F(ProgramTest, StartUpRequiresTheTextAndWaitCursors) {
  struct Case {
    const char* why;
    std::function<void()> damage;
    short code;
  };
  // Every damaged row expects the same failure code, whether a cursor is missing or has too few
  // rows. Code 0 stands for a start that threw nothing.
  const Case cases[] = {
      {"all there", [] {}, 0},
      {"no I-beam", [] { plat::RemoveResource(FourCC("CURS"), plat::kIBeamCursor); }, kFailMemFull},
      {"no watch", [] { plat::RemoveResource(FourCC("CURS"), plat::kWatchCursor); }, kFailMemFull},
      {"a watch of the wrong size",
       [] { plat::AddResource({FourCC("CURS"), plat::kWatchCursor, "", {{"hotSpot", {0, 0}}, {"rows", {"#"}}}}); },
       kFailMemFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Reloads the full set of resources, which undoes the damage done by the row before.
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    c.damage();
    app = std::make_unique<MinimalApp>();
    short code = 0;
    try {
      app->IApplication(0, 4096, 1024, 512);
    } catch (const CException& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, c.code);
    if (code == 0) {
      EXPECT_EQ(gIBeamCursor.hotSpot, (Point{8, 7}));
      EXPECT_NE(gWatchCursor.mask[8], 0);
    }
    // Destroys this row's application now. Otherwise the make_unique of the next row would
    // construct a second application while the first still existed.
    app.reset();
  }
}

TEST_F(ProgramTest, OpenFromTheFileMenuOffersTheApplicationsTypesAndOpensTheChoice) {
  class OpeningApp : public CApplication {
   public:
    std::vector<std::string> opened;
    // The count and the list go together: the open dialog is offered the first fileTypeCount
    // entries, in this order.
    void SetUpFileParameters() override {
      fileTypeCount = 2;
      fileTypes[0] = FourCC("TEXT");
      fileTypes[1] = FourCC("PICT");
    }
    void OpenDocument(plat::FSSpec* spec, OSType type) override {
      opened.push_back(std::string(plat::PStringView(spec->name)) + " " + plat::FourCCString(type));
    }
  };
  OpeningApp* opening = Make<OpeningApp>();
  plat::FSSpec spec;
  // The file does not exist yet, so fnfErr is the expected answer. The spec is filled in all the
  // same, and FSpCreate uses it on the next line to make the file.
  ASSERT_EQ(plat::PathToFSSpec(folder / "notes.txt", &spec), plat::fnfErr);
  ASSERT_EQ(plat::FSpCreate(spec, FourCC("VQdc"), FourCC("TEXT")), plat::noErr);

  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "notes.txt"));
  RunWith([] { PickMenuItem(kFileMenu, kOpenItem); });
  // The type handed to OpenDocument is the chosen file's own, TEXT, as given to FSpCreate above.
  EXPECT_EQ(opening->opened, (std::vector<std::string>{"notes.txt TEXT"}));
  ASSERT_EQ(plat::FileDialogsShown().size(), 1u);
  EXPECT_EQ(plat::FileDialogsShown()[0].kind, plat::FileDialogKind::open);
  EXPECT_EQ(plat::FileDialogsShown()[0].types, (std::vector<OSType>{FourCC("TEXT"), FourCC("PICT")}));

  // Cancel opens nothing and says nothing.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  RunWith([] { PostCommandKey('o'); });
  // Two dialogs but still one opened document: the second dialog did appear, and Cancel ended it
  // there.
  EXPECT_EQ(plat::FileDialogsShown().size(), 2u);
  EXPECT_EQ(opening->opened.size(), 1u);
  EXPECT_TRUE(plat::AlertsShown().empty());
}

TEST_F(ProgramTest, ShowClipboardShowsACopiedPicture) {
  Make<MinimalApp>();
  plat::PicHandle pic = BlackSquare();
  ASSERT_NE(pic, nullptr);
  gClipboard->EmptyScrap();
  gClipboard->PutData(FourCC("PICT"), pic);
  // The test gives up its own picture before the window is shown, so what is drawn below must come
  // from the clipboard's data.
  plat::KillPicture(pic);

  RunWith([] { PickMenuItem(kWindowMenu, ShowClipboardItem()); });
  CWindow* w = gClipboard->GetWindow();
  ASSERT_TRUE(w->IsVisible());
  EXPECT_EQ(gDesktop->GetTopWindow(), w);
  Rect content;
  // The content rectangle is in screen coordinates, as ScreenPixel needs. The square is 100 pixels
  // wide, so an offset of 40 falls inside it and one of 150 falls outside.
  plat::GetWindowBounds(w->GetMacWindow(), plat::kWindowContentRgn, &content);
  const std::filesystem::path png = std::filesystem::path(::testing::TempDir()) / "ShowClipboard.png";
  // Saved before the pixel checks so that a failure message can name the picture. It lies outside
  // the fixture's folder, so TearDown does not delete it.
  EXPECT_EQ(plat::SaveScreenPNG(png), plat::noErr);
  // The square's inside, near the content's top left, is black.
  EXPECT_EQ(plat::ScreenPixel(content.left + 40, content.top + 40).value_or(0) & 0xFFFFFF, 0u) << png;
  // Beyond it, the window's own white.
  EXPECT_EQ(plat::ScreenPixel(content.left + 150, content.top + 150).value_or(0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ProgramTest, ARefusedQuitKeepsTheClipboardWindowForTheNextShow) {
  Make<MinimalApp>();
  new TestDoc("Untitled 2");
  RunWith([] { PickMenuItem(kWindowMenu, ShowClipboardItem()); });
  CWindow* clipWindow = gClipboard->GetWindow();
  ASSERT_TRUE(clipWindow->IsVisible());

  // The answer waits for the save alert that the changed document raises during the quit.
  plat::PushAlertAnswer(kCancel);
  RunWith([] { PostCommandKey('q'); });
  ASSERT_TRUE(app->IsRunning()) << "the document's Cancel refused the quit";
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].alertId, kSaveChangesAlert);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], "Untitled 2");
  // The quit put the clipboard's window away before the document refused. The window must be the
  // same object, merely hidden, or the next Show Clipboard would have nothing to bring back.
  ASSERT_EQ(gClipboard->GetWindow(), clipWindow);
  EXPECT_FALSE(clipWindow->IsVisible());

  RunWith([] { PickMenuItem(kWindowMenu, ShowClipboardItem()); });
  EXPECT_TRUE(clipWindow->IsVisible());
  EXPECT_EQ(gDesktop->GetTopWindow(), clipWindow);

  // Asked again, the user does not save: the program quits, and the
  // clipboard lasts as long as the application.
  plat::PushAlertAnswer(kDontSave);
  RunWith([] { PostCommandKey('q'); });
  EXPECT_FALSE(app->IsRunning());
  EXPECT_EQ(gClipboard->GetWindow(), clipWindow);
}

TEST_F(ProgramTest, AnUntitledDocumentIsKnownByItsWindowsTitle) {
  Make<MinimalApp>();
  auto* doc = new TestDoc("Untitled 2");
  Str255 name;
  doc->GetName(name);
  EXPECT_EQ(plat::PStringView(name), "Untitled 2");

  // An empty container descriptor stands for the application itself, so both specs look for the
  // document directly under it, one by position and one by name.
  const auto docByIndex = [] { return Spec(FourCC("docu"), AEDesc{}, plat::formAbsolutePosition, LongDesc(1)); };
  const auto docByName = [] { return Spec(FourCC("docu"), AEDesc{}, plat::formName, TextDesc("Untitled 2")); };
  // Returns the reply's code and text as one string, such as "0 Untitled 2", so one comparison
  // covers both. On an error the text stays empty.
  auto nameOf = [](AEDesc spec) {
    SelfEvent get(kAECoreSuite, kAEGetData);
    get.PutDesc(plat::keyDirectObject, PropertySpec(pName, spec));
    SelfAnswer answer;
    get.Send(&answer);
    char text[256] = {};
    // The limit of 255 leaves the last byte of the buffer for the closing zero.
    if (answer.code == 0) CAppleEventObject::GetDescStr(answer.direct.ptr(), text, 255);
    return std::to_string(answer.code) + " " + text;
  };
  EXPECT_EQ(nameOf(docByIndex()), "0 Untitled 2");
  EXPECT_EQ(nameOf(docByName()), "0 Untitled 2");

  // A name set by a script reads back, and is the window's title.
  SelfEvent set(kAECoreSuite, kAESetData);
  set.PutDesc(plat::keyDirectObject, PropertySpec(pName, docByIndex()));
  set.PutDesc(keyAEData, TextDesc("Budget"));
  SelfAnswer setAnswer;
  set.Send(&setAnswer);
  EXPECT_EQ(setAnswer.code, 0);
  // Asked by index, because the spec by name still looks for "Untitled 2", which the document is
  // no longer called.
  EXPECT_EQ(nameOf(docByIndex()), "0 Budget");

  // Closing asks about the changes by that name.
  plat::PushAlertAnswer(kCancel);
  RunWith([] { PostCommandKey('w'); });
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], "Budget");
}

TEST_F(ProgramTest, TheApplicationIsNamedAfterItsProcess) {
  Make<MinimalApp>();
  // Set after the application has started, so the answer below shows that the name is looked up
  // when asked for and not kept from start-up.
  plat::SetCurrentProcessName("Vendiquill");
  SelfEvent get(kAECoreSuite, kAEGetData);
  get.PutDesc(plat::keyDirectObject, PropertySpec(pName, AEDesc{}));
  SelfAnswer answer;
  get.Send(&answer);
  ASSERT_EQ(answer.code, 0);
  char text[256] = {};
  CAppleEventObject::GetDescStr(answer.direct.ptr(), text, 255);
  EXPECT_STREQ(text, "Vendiquill");
  EXPECT_EQ(app->GetDefaultType(), FourCC("obj "));
  // The process name is global and TearDown does not reset it, so it is cleared here for the tests
  // that follow.
  plat::SetCurrentProcessName("");
}

TEST_F(ProgramTest, AnAlertRaisedInsideADocumentCommandShowsTheArrow) {
  class BusyDoc : public TestDoc {
   public:
    BusyDoc() : TestDoc("Busy") {}
    void DoCommand(long command) override {
      if (command != cmdSave) return TestDoc::DoCommand(command);
      // The watch cursor is set and then the command fails, so nothing in the document puts the
      // arrow back.
      plat::SetCursorID(plat::kWatchCursor);
      Failure(-43, 0);
    }
  };
  Make<MinimalApp>();
  new BusyDoc;
  std::vector<plat::AlertShown> shown;
  plat::SInt16 cursorDuringAlert = -1;
  // The presenter stands in for the user: it notes the cursor at the moment the alert appears and
  // answers with item 1. Reading the cursor after the loop would not show what it was during the
  // alert.
  plat::SetAlertPresenter([&](const plat::AlertShown& alert) {
    shown.push_back(alert);
    cursorDuringAlert = plat::GetCursorID();
    return plat::SInt16(1);
  });
  RunWith([] { PostCommandKey('s'); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].params[1], "-43");
  EXPECT_EQ(cursorDuringAlert, plat::kArrowCursor);
}

}  // namespace program_test
}  // namespace programtest
