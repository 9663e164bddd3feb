// The memo pane on a customer's history page: what it shows for a memo,
// what clicks and typing store into the memo and into its change record,
// its short and full forms, the call sheet's two fields, the contact of a
// memo whose contact is gone, its drag icon and dialling the contact.

#include "contacts/window/CMemoInfoPane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "contacts/records/CAddress.h"
#include "store/objects/CObjectList.h"
#include "contacts/window/CSalespersonField.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/LinkServices.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CDesktop.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/windows/Windows.h"
#include "prefs/CUserPrefs.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/documents/links/LinkFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTimeMgr.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/drag/CDragIcon.h"
#include "util/files/FileRefs.h"

namespace contactswindowtest {
namespace memo_pane_test {

constexpr long long kMarch10 = 3'856'320'000;  // only its order matters

// Holds the listed customer a re-read document works on, following it when
// the document replaces it.
class ListHolder : public CCollaborator {
 public:
  // The holder takes ownership here: the release is matched by the delete in the destructor.
  // Depending on the customer is what brings the notice that ProviderChanged waits for.
  explicit ListHolder(std::unique_ptr<CCustomer> held) : customer(held.release()) { DependUpon(customer); }
  ~ListHolder() override {
    if (!customer) return;
    // Cancelled before the delete, so that the customer does not go while this half-destroyed
    // holder still depends on it.
    CancelDependency(customer);
    delete customer;
  }
  // On a resign notice from the held customer, info carries its replacement or null. The void
  // pointer goes back through CDBObject before the downcast, since a void pointer must return to
  // the type it was made from. The old customer is not deleted here, and after a null replacement
  // the destructor has nothing to delete.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    if (reason != kChangeResigned || provider != customer) return;
    customer = static_cast<CCustomer*>(static_cast<CDBObject*>(info));
    if (customer) DependUpon(customer);
  }
  CCustomer* customer;
};

// A test adds its memos first, then calls Open to build the page with its pane, then Select to
// show a memo. Clicks and keys go to the real views, and the results are read from the memo and
// its change record.
class MemoPaneTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    // A failed ASSERT inside a helper returns from that helper alone. The macro stops SetUp as
    // well, before prefs is used below.
    ASSERT_NO_FATAL_FAILURE(UseOfficePrefs());
    // With the full-options switch off, the form a memo gets depends on the memo itself unless a
    // test turns the switch on.
    prefs->SetPrefAttr(kMemoPrefWord, kMemoFullOptionsMask, false);
    prefs->SetPrefAttr(kMemoPrefWord, kMemoCreatedMask, true);
    // Wide and tall enough for the type panel beside the small list.
    plat::RemoveResource(FourCC("DLOG"), kHistoryWindow);
    // The bounds leave 560 - 40 = 520 by 600 - 40 = 560, the size of the item rectangle below. The
    // two resources must keep agreeing, in size and in the item list's ID, one above the window's.
    plat::AddResource({FourCC("DLOG"), kHistoryWindow, "",
                       {{"bounds", {40, 40, 560, 600}}, {"kind", 8}, {"closeBox", true},
                        {"items", kHistoryWindow + 1}, {"title", "History"}}});
    plat::RemoveResource(FourCC("DITL"), kHistoryWindow + 1);
    plat::AddResource({FourCC("DITL"), short(kHistoryWindow + 1), "",
                       {{"items", nlohmann::json::parse(
                                      R"([{"kind":"text","rect":[0,0,520,560],"text":"@\u221E$f$t"}])")}}});
    customer->SetDataDepth(kCustDepthFull);
    customer->GetNewAddress();
    customer->GetNewAddress();
    customer->SetContactFirst("Bea", 1);
    customer->SetContactLast("Hill", 1);
    customer->SetContactFirst("Ed", 2);
    customer->SetContactLast("Stone", 2);
    // Two numbers parted by a carriage return; the dial test expects one line for each.
    customer->SetPhone("01234 567890\r07700 900123", 2);
    customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
    SetLinkApplication(&links);
  }
  void TearDown() override {
    // links is a member of this fixture, so its registered address must be withdrawn before the
    // fixture is destroyed.
    SetLinkApplication(nullptr);
    HistoryPageTest::TearDown();
  }

  CMemoInfoPane* Open() {
    MakePage();
    pane = InstallMemoPane(page);
    return pane;
  }
  void Select(CMemo* memo) {
    page->SetObject(memo, 1, 1);
    // A failure here ends Select but not the calling test, which goes on with the wrong memo
    // shown.
    ASSERT_EQ(pane->GetMemo(), memo);
  }
  template <class T>
  T* Item(short id) {
    // Gives null both when the pane has no view with this ID and when the view is of another
    // class.
    return dynamic_cast<T*>(pane->FindMyViewByID(id));
  }
  // Boxes 1 to 5 are looked up in the type panel itself, not from the pane as Item does. Box n
  // stands for the type bit 2 to the power n.
  CCheckBox* PanelBox(short n) { return dynamic_cast<CCheckBox*>(pane->GetTypePanel()->FindMyViewByID(n)); }

  // A click at the middle of a pane, through the desktop as the user's
  // click arrives.
  void Click(CPane* view) {
    ASSERT_NE(view, nullptr);
    // A hidden pane must fail here; otherwise the click would land on whatever is drawn at that
    // point.
    ASSERT_TRUE(view->ReallyVisible());
    LongRect frame;
    view->GetFrame(&frame);
    Rect r;
    view->FrameToWindR(&frame, &r);
    Rect content;
    plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowContentRgn, &content);
    // The frame is in window coordinates, so the content area's origin is added to reach the
    // screen. With content.top 40 and a pane from 100 to 120, the click falls at 40 + 110 = 150.
    const Point where{short(content.top + (r.top + r.bottom) / 2), short(content.left + (r.left + r.right) / 2)};
    // Press and release are scripted at the same point before the dispatch, so that tracking which
    // starts with the press also finds its end.
    plat::ScriptMouse({{where, true}, {where, false}});
    plat::Event e;
    e.eventClass = plat::kEventClassMouse;
    e.kind = plat::kEventMouseDown;
    e.where = where;
    e.when = plat::TickCount();
    gDesktop->DispatchClick(&e);
  }
  // Clicked into, its text selected and typed over key by key.
  void TypeInto(CAbstractText* field, const std::string& text) {
    Click(field);
    // The keys below go straight to the field, past the desktop, so this is the check that the
    // click really gave it the focus.
    ASSERT_EQ(gGopher, field);
    // With everything selected the first key replaces the old text. An empty string types no key
    // and leaves the old text standing.
    field->SelectAll(true);
    for (char c : text) field->DoKeyDown(c, 0, nullptr);
  }
  std::string TextOf(CAbstractText* field) {
    // The text's length is the handle's size, not a terminator, and a null handle reads as empty
    // text.
    Handle h = field->GetTextHandle();
    return h ? std::string(reinterpret_cast<const char*>(*h), std::size_t(plat::GetHandleSize(h))) : std::string();
  }
  static long Width(CPane* view) {
    long w = 0, h = 0;
    view->GetLengths(&w, &h);
    return w;
  }
  static std::string Title(CTitlePane* title) {
    Str255 s;
    // A Pascal string: byte 0 holds the length and the characters start at byte 1.
    title->GetTextContent(s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  void SavePNG(const char* name) {
    // Brings the window's drawing up to date first, so the picture shows the state just tested.
    window->Update();
    Rect bounds;
    window->GetBounds(&bounds);
    EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / name, bounds), plat::noErr);
  }
  // The change bits of the memo's log record. In these tests 1 marks the salesperson, 2 the type,
  // done state, contact or date, and 4 the texts. It returns a copy; to clear the bits, write to
  // the record itself.
  static unsigned long Bits(CMemo* memo) { return memo->GetLogChange()->second; }

  CMemoInfoPane* pane = nullptr;  // the page's
  linktest::LinkTestApp links;
};

TEST_F(MemoPaneTest, DurationAndTypeThroughTheFieldsWithTheirChangeBits) {
  CMemo* memo = AddMemo("Rang about tiles", kMarch10);
  // 5430 seconds are 1 hour, 30 minutes and 30 seconds. A duration also puts the pane in its full
  // form, without which the type panel's boxes would be hidden and could not be clicked.
  memo->SetDuration(5430);
  memo->SetType(1);
  ASSERT_NE(Open(), nullptr);
  Select(memo);
  auto* hours = Item<CIntegerText>(kMemoHoursField);
  auto* minutes = Item<CIntegerText>(kMemoMinutesField);
  ASSERT_NE(hours, nullptr);
  ASSERT_NE(minutes, nullptr);
  EXPECT_EQ(hours->GetIntValue(), 1);
  EXPECT_EQ(minutes->GetIntValue(), 30);
  // Untouched, the odd seconds stay.
  pane->CollectData();
  EXPECT_EQ(memo->GetDuration(), 5430u);
  EXPECT_EQ(Bits(memo), 0u);

  TypeInto(minutes, "45");
  pane->CollectData();
  // Once a field is edited the duration is rebuilt from both: 1 × 3600 + 45 × 60 = 6300, and the
  // odd 30 seconds are gone.
  EXPECT_EQ(memo->GetDuration(), 6300u);

  struct Case {
    const char* what;
    std::vector<short> panelBoxes;  // 1–5: bits 2, 4, 8, 16, 32
    std::vector<short> items;       // 15, 16, 17: bits 512, 256, 1024
    short type;
  };
  // The value 1 stands for no panel box ticked and gives way to the panel's bits. Item 15 alone
  // makes 1 + 512 = 513; boxes 1 and 3 with items 16 and 17 make 2 + 8 + 256 + 1024 = 1290,
  // without the 1.
  const Case cases[] = {
      {"no panel box, item 15", {}, {kMemoType512Box}, 513},
      {"panel boxes of 2 and 8, items 16 and 17", {1, 3}, {kMemoType256Box, kMemoType1024Box}, 1290},
      {"nothing ticked", {}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything cleared first, by clicks.
    for (short n = 1; n <= 5; ++n)
      if (PanelBox(n)->GetValue()) Click(PanelBox(n));
    for (short id : {kMemoType512Box, kMemoType256Box, kMemoType1024Box})
      if (Item<CCheckBox>(id)->GetValue()) Click(Item<CCheckBox>(id));
    // The clearing clicks may have set change bits too, so the record is emptied to leave those of
    // this case's own clicks.
    memo->GetLogChange()->second = 0;
    for (short n : c.panelBoxes) Click(PanelBox(n));
    for (short id : c.items) Click(Item<CCheckBox>(id));
    // No CollectData comes between the clicks and this check: a click must store the type by
    // itself.
    EXPECT_EQ(memo->GetType(), c.type);
    EXPECT_EQ(Bits(memo), c.type == 1 ? 0u : 2u);
  }
}

TEST_F(MemoPaneTest, ShortAndFullFormsSizeTheListAndShowTheTypePanel) {
  struct Case {
    const char* what;
    short type;
    unsigned long duration;
    bool pref;
    bool full;
  };
  // Each of the last three cases has a single reason for the full form: a type other than 1, a
  // duration, or the switch. The first has none.
  const Case cases[] = {
      {"type 1, no duration, switch off", 1, 0, false, false},
      {"type 513", 513, 0, false, true},
      {"a minute's call", 1, 60, false, true},
      {"the switch on", 1, 0, true, true},
  };
  std::vector<CMemo*> memos;
  for (const Case& c : cases) {
    CMemo* memo = AddMemo(c.what, kMarch10);
    memo->SetType(c.type);
    memo->SetDuration(c.duration);
    memos.push_back(memo);
  }
  ASSERT_NE(Open(), nullptr);
  long fullWidth = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // Set before the memo is selected, because the layout is checked straight after the selection.
    prefs->SetPrefAttr(kMemoPrefWord, kMemoFullOptionsMask, c.pref);
    Select(memos[i]);
    EXPECT_EQ(CMemoInfoPane::ShouldShowFull(memos[i]), c.full);
    EXPECT_EQ(pane->GetTypePanel()->IsVisible(), c.full);
    EXPECT_EQ(Item<CPane>(kMemoOptionsRow)->IsVisible(), c.full);
    const long listWidth = Width(page->GetListScrollPane());
    if (c.full) {
      EXPECT_EQ(listWidth, GUIScaleSize(190));
      if (c.type == 513) SavePNG("memo-pane-full.png");
    } else {
      EXPECT_GT(listWidth, GUIScaleSize(190));
      // Despite its name this is the list's width in the short form. Staying above zero, it also
      // proves that a short case ran.
      fullWidth = listWidth;
    }
    page->SetObject(nullptr, 1, 1);
  }
  EXPECT_GT(fullWidth, 0);
  // Without the created-date switch the notes take that row's room too.
  prefs->SetPrefAttr(kMemoPrefWord, kMemoFullOptionsMask, false);
  Select(memos[0]);
  long w = 0, withCreated = 0, without = 0;
  pane->GetNotesScroll()->GetLengths(&w, &withCreated);
  prefs->SetPrefAttr(kMemoPrefWord, kMemoCreatedMask, false);
  // The memo is already selected, so the pane is told to lay itself out again after the switch
  // changed.
  pane->ShowPaneOptions();
  pane->GetNotesScroll()->GetLengths(&w, &without);
  EXPECT_FALSE(Item<CPane>(kMemoCreatedRow)->IsVisible());
  long rowW = 0, rowH = 0;
  Item<CPane>(kMemoCreatedRow)->GetLengths(&rowW, &rowH);
  // The hidden row still reports its height, and the notes must have grown by exactly that much.
  EXPECT_EQ(without - withCreated, rowH);
}

TEST_F(MemoPaneTest, DoneAndCallSheetBoxesTheTwoFieldsAndTheirTexts) {
  CMemo* memo = AddMemo("Plan the visit", kMarch10);
  ASSERT_NE(Open(), nullptr);
  Select(memo);
  auto* done = Item<CCheckBox>(kMemoDoneBox);
  auto* call = Item<CCheckBox>(kMemoCallSheetBox);
  auto* label = Item<CTitlePane>(kMemoDateLabel);
  auto* notesTitle = Item<CTitlePane>(kMemoNotesTitle);
  ASSERT_TRUE(done && call && label && notesTitle);
  EXPECT_EQ(Title(label), plat::IndString(kMemoTextsList, kMemoOpenDateLabel));

  Click(done);
  EXPECT_EQ(memo->GetDone(), 1);
  EXPECT_EQ(Title(label), plat::IndString(kMemoTextsList, kMemoDoneDateLabel));
  EXPECT_EQ(Bits(memo), 2u);
  Click(done);
  EXPECT_EQ(memo->GetDone(), 0);
  EXPECT_EQ(Title(label), plat::IndString(kMemoTextsList, kMemoOpenDateLabel));

  Click(call);
  EXPECT_EQ(memo->GetCallSheet(), 1);
  CObjectiveField* objectives = pane->GetObjectivesField();
  CResultField* results = pane->GetNotesField();
  EXPECT_TRUE(objectives->IsVisible());
  EXPECT_TRUE(Item<CTitlePane>(kMemoResultsTitle)->IsVisible());
  EXPECT_EQ(Title(notesTitle), plat::IndString(kMemoTextsList, kMemoObjectivesTitleText));

  // The interior halved, the results 4 narrower than the rest.
  CScrollPane* scroll = pane->GetNotesScroll();
  // The objectives get half the interior, rounded down, and the results the rest less 4: 400 gives
  // 200 and 400 - 200 - 4 = 196, while 401 gives 200 and 197.
  for (auto [interior, objectivesWidth, resultsWidth] : {std::tuple{400L, 200L, 196L}, std::tuple{401L, 200L, 197L}}) {
    SCOPED_TRACE(interior);
    LongRect in;
    scroll->GetInterior(&in);
    // Moves the right edge alone, by the difference between the wanted interior width and the
    // present one.
    Rect delta{0, 0, 0, short(interior - (in.right - in.left))};
    scroll->ChangeSize(&delta, true);
    scroll->GetInterior(&in);
    ASSERT_EQ(in.right - in.left, interior);
    EXPECT_EQ(Width(objectives), objectivesWidth);
    EXPECT_EQ(Width(results), resultsWidth);
  }

  TypeInto(objectives, "Sell tiles");
  // Typing reaches the memo without CollectData, and the objectives also serve as the call sheet's
  // subject.
  EXPECT_EQ(StdString(memo->GetObjectives()), "Sell tiles");
  EXPECT_EQ(StdString(memo->GetSubject(1, 1)), "Sell tiles");
  TypeInto(results, "Ordered 40 boxes");
  EXPECT_EQ(StdString(memo->GetNotes()), "Ordered 40 boxes");
  // Masked, because the clicks on the boxes above have already set other bits.
  EXPECT_EQ(Bits(memo) & 4u, 4u);
  SavePNG("memo-pane-call-sheet.png");

  // Off: the field keeps its text, the memo stores none.
  Click(call);
  EXPECT_FALSE(objectives->IsVisible());
  EXPECT_EQ(Title(notesTitle), plat::IndString(kMemoTextsList, kMemoNotesTitleText));
  pane->CollectData();
  EXPECT_EQ(StdString(memo->GetObjectives()), "");
  EXPECT_EQ(TextOf(objectives), "Sell tiles");
  LongRect in;
  scroll->GetInterior(&in);
  EXPECT_EQ(Width(results), in.right - in.left);
}

TEST_F(MemoPaneTest, AMemoWhoseContactIsGoneKeepsItsContactUntilTheUserChooses) {
  // No contact of this customer is meant to have the ID 999.
  CMemo* gone = AddMemo("Spoke to a former buyer", kMarch10, false, 999);
  CMemo* ed = AddMemo("Spoke to Ed", kMarch10, false, customer->GetAddrIDByIndex(2));
  ASSERT_NE(Open(), nullptr);
  pane->BuildAfterActivate();
  CPopupMenu* menu = pane->GetAddressPopup()->GetMenu();
  // Ed is shown first, so that finding item 1 checked later proves the menu was moved and not
  // merely left at its first setting.
  Select(ed);
  pane->BuildAfterActivate();
  EXPECT_EQ(menu->GetCheckedItem(), 2);
  Select(gone);
  pane->BuildAfterActivate();
  // The default contact is shown, the memo's id is not rewritten.
  EXPECT_EQ(menu->GetCheckedItem(), 1);
  EXPECT_EQ(gone->GetAddressID(), 999);
  // Collecting must not take the default contact on show for a choice, or 999 would be
  // overwritten.
  pane->CollectData();
  EXPECT_EQ(gone->GetAddressID(), 999);
  EXPECT_EQ(Bits(gone), 0u);
  // The user's choice is stored at once.
  menu->SelectItem(2, kPMCheck);
  EXPECT_EQ(gone->GetAddressID(), customer->GetAddrIDByIndex(2));
  EXPECT_EQ(Bits(gone), 2u);
}

TEST_F(MemoPaneTest, TheDragIconDialAndTheDateNow) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "Harbour Tiles";
  // The file has to exist, since the customer's file name is used in the drag name and in the dial
  // call.
  std::ofstream(path) << "";
  plat::FSSpec spec{};
  plat::PathToFSSpec(path, &spec);
  FileRef file{};
  FSSpec2FileRef(spec, &file);
  customer->SetFileSpec(&file, 0);
  CMemo* stored = AddMemo("Quoted for the roof\rSecond line", kMarch10, false, customer->GetAddrIDByIndex(2));
  // A stored ID is what lets this memo be dragged; the fresh one below is left without.
  stored->SetResID(12);
  CMemo* fresh = AddMemo("", kMarch10 + kDay);
  ASSERT_NE(Open(), nullptr);

  Select(stored);
  auto* link = dynamic_cast<CMemoHotLink*>(pane->GetDragIcon()->GetDragObject());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetDragClipType(), FourCC("HotM"));
  EXPECT_EQ(link->GetSourceID(), stored->GetDBElementID());
  Str255 name;
  link->GetElementName(name);
  // The customer's file name, then the first line of the notes; the text after their carriage
  // return is dropped.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Harbour Tiles\rQuoted for the roof");

  page->UpdateMenus();
  pane->DoCommand(cmdMemoDial);
  ASSERT_EQ(links.dials.size(), 1u);
  // Each of the contact's phones on a line under the contact's name.
  EXPECT_EQ(links.dials[0].number, "Ed Stone 01234 567890\rEd Stone 07700 900123");
  EXPECT_EQ(links.dials[0].kind, 1);
  EXPECT_EQ(links.dials[0].file, "Harbour Tiles");

  // A memo never stored drags nothing; its empty notes take the focus.
  Select(fresh);
  EXPECT_EQ(pane->GetDragIcon()->GetDragObject(), nullptr);
  EXPECT_EQ(gGopher, pane->GetNotesField());

  const LongDateTime now = GetLongDateTime();
  pane->DoCommand(cmdMemoDateNow);
  // Compared by the minute, so the stored date need not hold the very second read above.
  EXPECT_EQ(fresh->GetDate() / 60, now / 60);
  EXPECT_EQ(Bits(fresh) & 2u, 2u);

  page->SetObject(nullptr, 1, 1);
  pane->DoCommand(cmdMemoDial);
  // With no memo selected the command dials nothing, and the count stays at 1.
  EXPECT_EQ(links.dials.size(), 1u);
}

TEST_F(MemoPaneTest, TheSavedFileHoldsTheEditsAndAnUntouchedDurationWhole) {
  const long edID = customer->GetAddrIDByIndex(2);
  CMemo* memo = AddMemo("Rang about tiles", kMarch10, false, edID);
  memo->SetDuration(5430);
  plat::FSSpec spec = Spec("Harbour Tiles");
  // A first save gives the memo its stored ID, so the later save has to update a stored memo
  // rather than add one.
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  ASSERT_NE(memo->GetResID(), 0);
  ASSERT_NE(Open(), nullptr);
  Select(memo);
  Click(PanelBox(1));
  Click(Item<CCheckBox>(kMemoType512Box));
  Click(Item<CCheckBox>(kMemoDoneBox));
  TypeInto(pane->GetNotesField(), "Ordered tiles");
  // The first user of the salespeople popup, chosen as the user chooses.
  memo->GetLogChange()->second = 0;
  pane->GetSalespersonField()->GetPopup()->GetMenu()->SelectItem(2, kPMCheck);
  EXPECT_EQ(Bits(memo), 1u);
  // Takes in what the page's fields still hold before the document is written.
  page->CollectData();
  ASSERT_TRUE(doc->DoSave());

  FileRef ref = Ref("Harbour Tiles");
  // Declared before the document that works on its customer, so it is destroyed after it, and it
  // follows the customer if opening the file replaces it.
  ListHolder listed(std::make_unique<CCustomer>(&ref, 0, true));
  CCustInfo reread(listed.customer, kLoadMaskFull, 0, 0, 0);
  reread.OpenFSFile(&spec);
  CObjectList* memos = reread.GetCustObject()->GetMemoList();
  ASSERT_EQ(memos->GetNumItems(), 1);
  auto* back = static_cast<CMemo*>(memos->NthItem(1));
  EXPECT_EQ(StdString(back->GetNotes()), "Ordered tiles");
  // Panel box 1 gives 2 and item 15 gives 512; the plain 1 is gone because a panel box is ticked.
  EXPECT_EQ(back->GetType(), 2 + 512);
  EXPECT_EQ(back->GetDone(), 1);
  EXPECT_EQ(back->GetDuration(), 5430u);
  EXPECT_EQ(back->GetAddressID(), edID);
  EXPECT_EQ(back->GetSalesmanNum(), kOtherUser);
}

}  // namespace memo_pane_test
}  // namespace contactswindowtest
