/*
 * Sends Apple events to a running application object and checks what its windows answer and how
 * they change. A test makes windows with ScriptWindow, names one in an object specifier and passes
 * that to Send, mostly through Get and Set; the reply's error code and the window's real state are
 * then compared with what was expected. Directors, panes and items defined here sit at the
 * receiving end to note, refuse or store what arrives. Each new window is selected as it is made,
 * so the order of the ScriptWindow calls decides the indexes the tests count on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/documents/CClipboard.h"
#include "tests/framework/scripting/ScriptFixture.h"
#include "tests/framework/windows/WindowsFixture.h"

namespace wintest {
namespace c_window_scripting_test {

constexpr DescType kClassWindow = FourCC("cwin");

// Packs four characters with the first in the highest byte: "cwin" gives 0x6377696E. The text must
// hold at least four characters, and plain ASCII ones, as nothing here checks its length.
DescType Code(std::string_view s) {
  return DescType(s[0]) << 24 | DescType(s[1]) << 16 | DescType(s[2]) << 8 | DescType(s[3]);
}

// A director that notes what the window hands it, and refuses a name with
// a slash as a document does.
class ScriptDirector : public LogDirector {
 public:
  using LogDirector::LogDirector;
  void DoCloseEvent(CAppleEvent* event, AEDesc* reply) override {
    // Noted before the base method runs, because closing can delete this director and its name
    // with it.
    log->push_back(name + " close");
    LogDirector::DoCloseEvent(event, reply);
  }
  void CloneWindow(CWindow* w, CAppleEvent* event, AEDesc* reply) override {
    // Tells the director's own window from any other, so a clone request that reached the wrong
    // director would show in the log.
    log->push_back(name + (w == window ? " clone" : " clone of another"));
    LogDirector::CloneWindow(w, event, reply);
  }
  void ChangeName(ConstStringPtr newName) override {
    // Fail does not come back here, so the base method is not reached and the title stays as it
    // was. The code given to it is what the script receives as its error.
    if (plat::PStringView(newName).find('/') != std::string_view::npos) Fail(plat::bdNamErr);
    LogDirector::ChangeName(newName);
  }
};

// A pane that scripts can reach, with a selection of its own.
class ScriptPane : public CPane, public CAppleEventObject {
 public:
  explicit ScriptPane(CView* encl) : CPane(encl, encl, 100, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP) {}
  void* GetBasedOn(short classId) override {
    // The scriptable part is the second base class and so lies at another address than the pane.
    // The cast has to be made here, since the caller gets a bare void* and can't adjust it.
    if (classId == kClassCAppleEventObject) return static_cast<CAppleEventObject*>(this);
    return CPane::GetBasedOn(classId);
  }
  CAppleEventObject* GetSelection() override { return selection; }
  // Not owned by the pane; null stands for no selection.
  CAppleEventObject* selection = nullptr;
};

// An item that becomes its pane's selection when a script says so.
class SelectableItem : public Item {
 public:
  // Takes the address of the test's pane pointer rather than the pane, because the items are made
  // before the pane exists. The pointer must be filled in before a script selects an item.
  SelectableItem(std::string n, long v, ScriptPane** pane) : Item(std::move(n), v), pane(pane) {}
  void BecomeSelection() override { (*pane)->selection = this; }
  ScriptPane** pane;
};

// What came back from one event. The code stays 0 when the reply holds no error number, and direct
// stays an empty descriptor when it holds no direct object.
struct Answer {
  short code = 0;
  AEDesc direct;  // owned by the test
};

// The windows a script counts are the test's own: the clipboard keeps no
// window, as a program may choose.
class WindowlessClipApp : public ScriptApp {
 public:
  void MakeClipboard() override { new CClipboard(false); }
};

class WindowScriptingTest : public WindowsTest {
 protected:
  void SetUp() override {
    StartScreen(kScreenWidth, kScreenHeight, false);
    // The program's own resources (the menus, the clipboard's window), then
    // the test's texts.
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    AddStartUpResources();
    // The application starts only after the resources are loaded, since it takes its menus from
    // them. IApplication must leave a desktop behind, because the windows of these tests are
    // ordered by it.
    app = std::make_unique<WindowlessClipApp>();
    app->IApplication(0, 4096, 1024, 512);
    ASSERT_NE(gDesktop, nullptr);
  }
  void TearDown() override {
    for (AEDesc& d : answers) plat::AEDisposeDesc(&d);
    // The target may still be a pane or director of the test that has just ended. It is cleared
    // before the application goes, so that nothing on the way down is sent to it.
    gGopher = nullptr;
    app.reset();
    WindowsTest::TearDown();
  }

  CWindow* ScriptWindow(const std::string& title, Rect content, short procID = kProcZoomDocument) {
    auto* d = new ScriptDirector(&live, &log, title);
    auto* w = new CWindow(&content, false, procID, false, true, d);
    d->SetWindow(w);
    Str255 t;
    plat::SetPString(t, title);
    w->SetTitle(t);
    // Set before Select, so that the window is already modal when the desktop decides on its place
    // and on which window is active.
    if (procID == kProcModalDialog) w->SetModal(true);
    w->Select();
    return w;
  }

  static AEDesc WindowSpec(const std::string& title) {
    // The empty descriptor is the container: the window is looked up by name in the application
    // itself.
    return Spec(kClassWindow, AEDesc{}, plat::formName, TextDesc(title));
  }

  // Sends `cls`/`id` about `direct` to the program itself and waits.
  Answer Send(OSType cls, OSType id, AEDesc direct, AEKeyword key = 0, AEDesc param = {}) {
    AppleEvent event, reply;
    plat::AECreateAppleEvent(cls, id, &CApplication::selfPsnDesc, plat::kAutoGenerateReturnID,
                             plat::kAnyTransactionID, &event);
    plat::AEPutParamDesc(&event, plat::keyDirectObject, &direct);
    plat::AEDisposeDesc(&direct);
    if (key) {
      plat::AEPutParamDesc(&event, key, &param);
      plat::AEDisposeDesc(&param);
    }
    EXPECT_EQ(plat::AESend(&event, &reply, plat::kAEWaitReply, plat::kAENormalPriority, plat::kAEDefaultTimeout,
                           nullptr, nullptr),
              plat::noErr);
    Answer a;
    plat::SInt32 code = 0;
    plat::Size size = 0;
    // A reply without an error number is a success, so a missing parameter leaves the code at 0.
    if (plat::AEGetParamPtr(&reply, plat::keyErrorNumber, plat::typeSInt32, nullptr, &code, sizeof code, &size) == 0)
      a.code = short(code);
    plat::AEGetParamDesc(&reply, plat::keyDirectObject, typeWildCard, &a.direct);
    // The list and the returned answer share the same data. TearDown disposes of it once, so a
    // test must not do so itself.
    answers.push_back(a.direct);
    plat::AEDisposeDesc(&reply);
    plat::AEDisposeDesc(&event);
    // Checked after every event, refused ones included, so that a scope left open is reported at
    // the event that caused it.
    EXPECT_EQ(CAppleEventObject::OpenScopes(), 0);
    return a;
  }
  Answer Get(const std::string& window, DescType property) {
    return Send(kAECoreSuite, kAEGetData, PropertySpec(property, WindowSpec(window)));
  }
  short Set(const std::string& window, DescType property, AEDesc data) {
    // Send disposes of `data`, so each call needs a fresh descriptor; only the error code is of
    // interest here.
    return Send(kAECoreSuite, kAESetData, PropertySpec(property, WindowSpec(window)), keyAEData, data).code;
  }

  // A property's answer as text: booleans, numbers, rectangles (top, left,
  // bottom, right), points (v, h) and texts.
  static std::string Describe(const AEDesc& d) {
    switch (d.descriptorType) {
      case plat::typeBoolean:
        return CAppleEventObject::GetDescBoolean(&d) ? "true" : "false";
      case plat::typeSInt32:
        return std::to_string(CAppleEventObject::GetDescLong(&d));
      case plat::typeQDRectangle: {
        Rect r;
        CAppleEventObject::GetDescRect(&d, &r);
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
      }
      case plat::typeQDPoint: {
        Point p;
        CAppleEventObject::GetDescPoint(&d, &p);
        return std::to_string(p.v) + "," + std::to_string(p.h);
      }
      case typeType: {
        DescType t = 0;
        CAppleEventObject::GetDescData(&d, &t, sizeof t);
        // The reverse of Code: the highest byte becomes the first character.
        return {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
      }
      default: {
        // Zeroed and one byte longer than the limit passed on, so that the text still ends in a
        // zero at its full 255 bytes.
        char text[256] = {};
        CAppleEventObject::GetDescStr(&d, text, 255);
        return text;
      }
    }
  }
  std::string GetText(const std::string& window, DescType property) {
    Answer a = Get(window, property);
    // A failure becomes text too, such as "error -10010", so a table can expect a refusal in the
    // same column as a value.
    return a.code ? "error " + std::to_string(a.code) : Describe(a.direct);
  }

  // As with the two makers below, the caller owns the result: it goes to Set, which disposes of it
  // through Send, or into a DescHolder.
  static AEDesc BoolDesc(bool b) {
    AEDesc d;
    CAppleEventObject::CreateBooleanDesc(b, &d);
    return d;
  }
  static AEDesc RectDesc(Rect r) {
    AEDesc d;
    CAppleEventObject::CreateDesc(plat::typeQDRectangle, &r, sizeof r, &d);
    return d;
  }
  static AEDesc PointDesc(Point p) {
    AEDesc d;
    CAppleEventObject::CreateDesc(plat::typeQDPoint, &p, sizeof p, &d);
    return d;
  }

  std::unique_ptr<ScriptApp> app;
  std::vector<AEDesc> answers;
};

TEST_F(WindowScriptingTest, PropertiesReadTheWindowAndItsPlatformWindow) {
  ScriptWindow("Doc", {100, 100, 300, 400}, kProcZoomDocument);
  ScriptWindow("Notes", {120, 450, 320, 700}, kProcNoGrowDocument);
  ScriptWindow("Plain", {400, 50, 500, 250}, 0);
  // Selected last and therefore index 1, which leaves Doc, the first one made, at 4.
  ScriptWindow("Dialog", {200, 200, 300, 500}, kProcModalDialog);

  struct Case {
    const char* window;
    const char* property;
    std::string expected;
  };
  const Case cases[] = {
      {"Doc", "hclb", "true"},      {"Notes", "hclb", "true"},     {"Dialog", "hclb", "false"},
      {"Doc", "isfl", "false"},     {"Dialog", "isfl", "false"},   {"Doc", "iszm", "true"},
      {"Notes", "iszm", "false"},   {"Plain", "iszm", "false"},    {"Doc", "pbnd", "100,100,300,400"},
      {"Dialog", "pbnd", "200,200,300,500"},                       {"Doc", "pmod", "false"},
      {"Dialog", "pmod", "true"},   {"Notes", "ppos", "120,450"},  {"Doc", "prsz", "true"},
      {"Plain", "prsz", "true"},    {"Notes", "prsz", "false"},    {"Dialog", "prsz", "false"},
      {"Doc", "ptit", "true"},      {"Dialog", "ptit", "false"},   {"Doc", "pvis", "true"},
      {"Doc", "pzum", "false"},     {"Doc", "pnam", "Doc"},        {"Dialog", "pidx", "1"},
      {"Doc", "pidx", "4"},         {"Notes", "pidx", "3"},        {"Doc", "pcls", "cwin"},
      // The modified flag is the scriptable part's, which a window does not have.
      {"Doc", "imod", "error -10010"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetText(c.window, Code(c.property)), c.expected) << c.window << " " << c.property;
}

TEST_F(WindowScriptingTest, GettingTheWindowItselfAnswersItsOwnSpecifier) {
  ScriptWindow("Back", {100, 100, 300, 400});
  CWindow* front = ScriptWindow("Front", {150, 150, 350, 450});
  // The title is "Front": names are matched without regard to case.
  Answer a = Send(kAECoreSuite, kAEGetData, WindowSpec("front"));
  ASSERT_EQ(a.code, 0);
  ASSERT_EQ(a.direct.descriptorType, plat::typeObjectSpecifier);
  DescHolder token;
  // The answer is resolved back to an object instead of being compared as data, so the test
  // doesn't depend on which form of specifier the window chooses.
  CAppleEventObject::Resolve(&a.direct, token.ptr());
  EXPECT_EQ(CAppleEventObject::TokenToPtr(token.ptr()), static_cast<CAppleEventObject*>(front));
}

TEST_F(WindowScriptingTest, VisibilityCannotBeSetOnAModalWindow) {
  CWindow* doc = ScriptWindow("Doc", {100, 100, 300, 400});
  CWindow* dialog = ScriptWindow("Dialog", {200, 200, 300, 500}, kProcModalDialog);
  struct Case {
    const char* window;
    bool value;
    short code;
    bool docVisible, dialogVisible;
  };
  const Case cases[] = {
      {"Dialog", false, kAEErrEventNotHandled, true, true},
      {"Doc", false, 0, false, true},
      {"Doc", true, 0, true, true},
  };
  // The second case hides Doc and the third brings it back, so the order counts. Both windows are
  // looked at each time, which also shows that the refused request left the dialog visible.
  for (const Case& c : cases) {
    EXPECT_EQ(Set(c.window, FourCC("pvis"), BoolDesc(c.value)), c.code) << c.window << " " << c.value;
    EXPECT_EQ(doc->IsVisible(), c.docVisible) << c.window << " " << c.value;
    // The framework's flag and the platform's window are separate records of the same thing and
    // must agree.
    EXPECT_EQ(plat::IsWindowVisible(doc->GetMacWindow()), c.docVisible);
    EXPECT_EQ(dialog->IsVisible(), c.dialogVisible);
  }
}

TEST_F(WindowScriptingTest, ZoomedTrueZoomsOutAndFalseZoomsBackIn) {
  CWindow* doc = ScriptWindow("Doc", {100, 100, 300, 400});
  // Kept to check that zooming back in restores exactly the bounds the user had.
  const Rect user = Bounds(doc);

  EXPECT_EQ(Set("Doc", FourCC("pzum"), BoolDesc(true)), 0);
  const Rect zoomed = Bounds(doc);
  EXPECT_GT(zoomed.Width(), user.Width());
  EXPECT_GT(zoomed.Height(), user.Height());
  EXPECT_TRUE(plat::IsWindowInStandardState(doc->GetMacWindow()));
  // What a script set is what it reads back.
  EXPECT_EQ(GetText("Doc", FourCC("pzum")), "true");

  EXPECT_EQ(Set("Doc", FourCC("pzum"), BoolDesc(false)), 0);
  EXPECT_EQ(Bounds(doc), user);
  EXPECT_EQ(GetText("Doc", FourCC("pzum")), "false");
}

TEST_F(WindowScriptingTest, BoundsMoveTheWindowThenSizeItWithinItsLimits) {
  CWindow* doc = ScriptWindow("Doc", {100, 100, 300, 400});
  const Rect limits{150, 120, 400, 500};  // minimum height and width, maximum height and width
  doc->SetSizeRect(&limits);
  struct Case {
    Rect asked;
    Rect got;
  };
  const Case cases[] = {
      {{50, 60, 250, 360}, {50, 60, 250, 360}},
      {{40, 30, 1000, 1000}, {40, 30, 440, 530}},
      {{200, 300, 210, 310}, {200, 300, 350, 420}},
  };
  for (const Case& c : cases) {
    // The top left is taken as asked and only the size is limited. The second case asks for 960
    // high by 970 wide and gets 400 by 500, so it ends at 40 + 400 = 440 and 30 + 500 = 530. The
    // third asks for 10 by 10 and gets the smallest size, 150 by 120.
    EXPECT_EQ(Set("Doc", FourCC("pbnd"), RectDesc(c.asked)), 0);
    EXPECT_EQ(Bounds(doc), c.got);
    // Describe only reads a descriptor, so this one needs a holder to dispose of it.
    DescHolder got(RectDesc(c.got));
    EXPECT_EQ(GetText("Doc", FourCC("pbnd")), Describe(got.get()));
  }

  EXPECT_EQ(Set("Doc", FourCC("ppos"), PointDesc({220, 140})), 0);
  // The size is still the 150 by 120 left by the last case: 220 + 150 = 370 and 140 + 120 = 260.
  EXPECT_EQ(Bounds(doc), (Rect{220, 140, 370, 260})) << "moved, same size";
  EXPECT_EQ(GetText("Doc", FourCC("ppos")), "220,140");
}

TEST_F(WindowScriptingTest, IndexReordersTheWindowsUnlessAModalWindowIsInTheWay) {
  CWindow* a = ScriptWindow("A", {100, 100, 300, 400});
  CWindow* b = ScriptWindow("B", {120, 120, 320, 420});
  CWindow* c = ScriptWindow("C", {140, 140, 340, 440});
  ASSERT_EQ(ListOrder(), (std::vector<CWindow*>{c, b, a}));

  // A goes from the back to the front and becomes active, just as if it had been selected; the
  // other two keep their order behind it.
  EXPECT_EQ(Set("A", pIndex, LongDesc(1)), 0);
  EXPECT_EQ(ListOrder(), (std::vector<CWindow*>{a, c, b}));
  EXPECT_EQ(ScreenOrder(), ListOrder());
  EXPECT_EQ(gDesktop->GetTopWindow(), a);
  EXPECT_TRUE(a->IsActive());
  EXPECT_FALSE(c->IsActive());

  EXPECT_EQ(Set("A", pIndex, LongDesc(3)), 0);
  EXPECT_EQ(ListOrder(), (std::vector<CWindow*>{c, b, a}));
  EXPECT_EQ(ScreenOrder(), ListOrder());
  EXPECT_EQ(GetText("A", pIndex), "3");

  CWindow* dialog = ScriptWindow("Dialog", {200, 200, 300, 500}, kProcModalDialog);
  // Index 1 belongs to the modal dialog. The request is refused outright and not turned into the
  // nearest free place, so B stays third.
  EXPECT_EQ(Set("B", pIndex, LongDesc(1)), kAEErrEventNotHandled);
  EXPECT_EQ(ListOrder(), (std::vector<CWindow*>{dialog, c, b, a}));
  EXPECT_EQ(gDesktop->GetTopWindow(), dialog);
}

TEST_F(WindowScriptingTest, SelectionIsThatOfTheTargetPaneWhenItIsADirectScriptableSubview) {
  ScriptPane* pane = nullptr;
  app->items.push_back(std::make_unique<SelectableItem>("alpha", 1, &pane));
  app->items.push_back(std::make_unique<SelectableItem>("beta", 2, &pane));
  CWindow* doc = ScriptWindow("Doc", {100, 100, 300, 400});
  pane = new ScriptPane(doc);
  auto* nested = new ScriptPane(pane);
  // Gives the nested pane a selection, so that "no selection" in its case can only come from its
  // place: it is a subview of the pane and not of the window.
  nested->selection = app->items[0].get();
  auto* plain = new CPane(doc, doc, 50, 50, 0, 60, sizFIXEDLEFT, sizFIXEDTOP);
  ScriptWindow("Bare", {150, 150, 350, 450});
  pane->selection = app->items[1].get();
  auto* director = static_cast<CDirector*>(doc->GetDirector());

  struct Case {
    const char* why;
    CBureaucrat* gopher;
    CBureaucrat* directorTarget;
    bool background;
    const char* window;
    std::string selected;  // empty: no selection
  };
  const Case cases[] = {
      {"the target is the pane", pane, director, false, "Doc", "beta"},
      {"the target is a scriptable pane inside the pane", nested, nested, false, "Doc", ""},
      {"the target is a pane that cannot be scripted", plain, plain, false, "Doc", ""},
      {"in the background the director's target counts", plain, pane, true, "Doc", "beta"},
      {"in the background the current target does not", pane, plain, true, "Doc", ""},
      {"a window without panes", pane, pane, false, "Bare", ""},
  };
  // The window looks at gGopher while the program is in front and at the director's own target
  // while it is in the background. The two background cases set these to different panes, so
  // reading the wrong one would turn the answer around.
  for (const Case& c : cases) {
    gGopher = c.gopher;
    director->SetGopher(c.directorTarget);
    gInBackground = c.background;
    Answer a = Get(c.window, FourCC("sele"));
    if (c.selected.empty()) {
      EXPECT_EQ(a.code, kAEErrNoUserSelection) << c.why;
      continue;
    }
    ASSERT_EQ(a.code, 0) << c.why;
    DescHolder token;
    CAppleEventObject::Resolve(&a.direct, token.ptr());
    EXPECT_EQ(Names(token.get()), V{c.selected}) << c.why;
  }
  // A global that would otherwise stay set for whatever runs next.
  gInBackground = false;

  gGopher = pane;
  // The specifier is resolved to the item, whose BecomeSelection then writes itself into the pane.
  EXPECT_EQ(Set("Doc", FourCC("sele"), ItemSpec(plat::formName, TextDesc("alpha"))), 0);
  EXPECT_EQ(pane->selection, app->items[0].get());
  EXPECT_EQ(Set("Doc", FourCC("sele"), TextDesc("alpha")), kAEErrWrongDataType) << "not an object";
  // The last case left the director's target on a pane; it goes back to the director itself before
  // the panes are deleted.
  director->SetGopher(director);
}

TEST_F(WindowScriptingTest, NameChangesThroughTheDirector) {
  CWindow* doc = ScriptWindow("Doc", {100, 100, 300, 400});
  // Reads the title from the window directly, so the check doesn't lean on the scripting it is
  // testing.
  auto title = [doc] {
    Str255 t;
    doc->GetTitle(t);
    return std::string(plat::PStringView(t));
  };

  EXPECT_EQ(Set("Doc", pName, TextDesc("Quarterly report")), 0);
  EXPECT_EQ(title(), "Quarterly report");
  EXPECT_EQ(GetText("quarterly REPORT", pName), "Quarterly report");

  EXPECT_EQ(Set("Quarterly report", pName, TextDesc("a/b")), plat::bdNamErr) << "the director's refusal stands";
  EXPECT_EQ(title(), "Quarterly report");

  // 150 two-byte characters: the name keeps whole characters up to 255 bytes.
  std::string longName;
  for (int i = 0; i < 150; ++i) longName += "\xC3\xA9";
  EXPECT_EQ(Set("Quarterly report", pName, TextDesc(longName)), 0);
  // 150 characters take 300 bytes. The limit of 255 would cut the 128th in half, so 127 remain,
  // which is 254 bytes.
  EXPECT_EQ(title(), longName.substr(0, 254));
}

TEST_F(WindowScriptingTest, CloseAndCloneGoToTheDirectorAndAWindowHasNoElements) {
  ScriptWindow("Doc", {100, 100, 300, 400});
  CWindow* other = ScriptWindow("Other", {150, 150, 350, 450});

  struct Case {
    OSType id;
    short code;
  };
  const Case cases[] = {{kAECountElements, kAEErrEventNotHandled}, {kAEDelete, kAEErrEventNotHandled}};
  for (const Case& c : cases) {
    AEDesc cls = TypeDesc(kClassWindow);
    // Send disposes of the class descriptor, which is why each round makes a new one.
    EXPECT_EQ(Send(kAECoreSuite, c.id, WindowSpec("Doc"), keyAEObjectClass, cls).code, c.code);
  }
  EXPECT_EQ(ListOrder().size(), 2u);

  log.clear();
  EXPECT_EQ(Send(kAECoreSuite, kAEClone, WindowSpec("Doc")).code, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"Doc clone"}));

  log.clear();
  EXPECT_EQ(Send(kAECoreSuite, FourCC("clos"), WindowSpec("Doc")).code, 0);
  // Only the first entry is compared, which leaves open what else closing may log after it.
  EXPECT_EQ(log.front(), "Doc close");
  EXPECT_EQ(ListOrder(), (std::vector<CWindow*>{other})) << "the director closed and took its window along";
  EXPECT_EQ(live.size(), 1u);
  // The same specifier now finds no window of that name, so the event fails before any director
  // sees it.
  EXPECT_EQ(Send(kAECoreSuite, FourCC("clos"), WindowSpec("Doc")).code, kAEErrNoSuchElement);
}

}  // namespace c_window_scripting_test
}  // namespace wintest
