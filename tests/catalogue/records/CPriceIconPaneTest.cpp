// The icon pane of a product or group in a window: the price list's icon by
// id (the default icon for none or an unknown id), the pane refusing the
// target until enabled and handing it back when disabled, and a double
// click asking to choose an icon.

#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CPriceIconPane.h"
#include "catalogue/records/CPriceIcons.h"
#include "catalogue/records/CProductIcon.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/memory/Memory.h"
#include "platform/menus/Menus.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resources.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "documents/base/CBaseDoc.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/StandardDialogs.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"

namespace uitest {
namespace c_price_icon_pane_test {

// The id of the one icon in the fixture's list; 9 and 0, used below, find nothing there.
constexpr long kBlackIcon = 3;

// The pane's supervisor: takes the target and keeps the commands it gets.
class Holder : public CPane {
 public:
  using CPane::CPane;
  // Commands end here and are not passed on to the base, so the list shows exactly what the pane
  // let through.
  void DoCommand(long command) override { commands.push_back(command); }
  std::vector<long> commands;
};

// Each test starts with a pane that is still disabled, sitting in a Holder that is both its
// enclosure and its supervisor. The list holds a single black icon, so the default icon can be
// told from it by pixels.
class PriceIconPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/catalogue.json"), plat::noErr);
    auto icon = std::make_unique<CProductIcon>();
    icon->SetElementID(kBlackIcon);
    plat::IconFamily family;
    family.large1 = std::vector<plat::UInt8>(plat::kLarge1Size, 0xFF);  // all black, all opaque
    icon->SetSuite(family);
    // release() gives up the pointer here; from now on the list holds the icon.
    list.GetIconsList()->Append(icon.release());
    window = Window("icon", Rect{60, 40, 160, 240});
    Clean(window);
    holder = new Holder(window, window, 180, 80, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    holder->SetWantsClicks(true);
    // Disabling the pane hands the target back to its supervisor, so the holder has to be able to
    // take it.
    holder->SetCanBeGopher(true);
    pane = new CPriceIconPane(&list, holder, holder, 20, 20, kBlackIcon);
    window->Update();
  }
  // The click test writes these globals by hand. They are reset so that a later test's first press
  // is not taken for the second half of a double click.
  void TearDown() override {
    gLastMouseDown = {};
    gLastMouseUp = {};
    gClicks = 1;
    DialogTest::TearDown();
  }

  // Sets the id, redraws and reads the pane's pixels back from the screen, row by row. The pane
  // keeps that id afterwards, which the tests rely on. A point off the screen gives the marker
  // 0xBADBAD instead of stopping the loop.
  std::vector<plat::UInt32> Shown(long id) {
    pane->SetIconID(id);
    pane->Refresh();
    window->Update();
    LongRect frame;
    pane->GetFrame(&frame);
    const Rect r = OnScreen(pane, frame);
    std::vector<plat::UInt32> pixels;
    for (short v = r.top; v < r.bottom; ++v)
      for (short h = r.left; h < r.right; ++h) pixels.push_back(plat::ScreenPixel(h, v).value_or(0xBADBAD));
    return pixels;
  }

  // The pane is given this list's address, so the list is a member and outlasts TearDown.
  CPriceList list;
  CWindow* window = nullptr;
  Holder* holder = nullptr;
  CPriceIconPane* pane = nullptr;
};

TEST_F(PriceIconPaneTest, ThePaneShowsTheListsIconByIdAndTheDefaultIconForNoneOrAnUnknownOne) {
  LongRect frame;
  pane->GetFrame(&frame);
  // The width follows the interface scale, so it is compared with the scaled size and not the bare
  // constant.
  EXPECT_EQ(frame.right - frame.left, GUIScaleSize(kPriceIconPaneSize));
  EXPECT_EQ(pane->GetIconObject(), list.GetIconsList()->FindObjByID(kBlackIcon));
  const auto black = Shown(kBlackIcon);
  const auto unknown = Shown(9);
  const auto none = Shown(0);
  // Shown(0) left the pane at id 0. No list icon belongs to it, so the default icon is drawn
  // without there being an icon object.
  EXPECT_EQ(pane->GetIconObject(), nullptr);
  EXPECT_NE(black, unknown);
  EXPECT_EQ(unknown, none) << "both the default icon";
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-price-icon-pane.png";
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(window, plat::kWindowStructureRgn)), plat::noErr);

  // Without a price list the default icon still shows.
  pane->SetPriceList(nullptr);
  // This id showed the black icon a moment ago; with the list gone it must look like an unknown
  // one.
  EXPECT_EQ(Shown(kBlackIcon), unknown);
}

TEST_F(PriceIconPaneTest, TheTargetWaitsForEnablingAndADoubleClickAsksForAnotherIcon) {
  // A new pane is disabled: it refuses the target even when asked directly, and wants no clicks.
  EXPECT_FALSE(pane->IsEnabled());
  EXPECT_FALSE(pane->BecomeGopher(true));
  EXPECT_FALSE(pane->GetWantsClicks());

  pane->Enable(true);
  EXPECT_TRUE(pane->GetWantsClicks());
  // The second press comes at once on the same spot.
  const Point at = PaneCentreOnScreen(pane);
  Click(at);
  // A double click is judged by the time since the last release and the distance from the last
  // press. The time is set to now and the place to the pane's centre in window coordinates, so the
  // next click surely counts as the second.
  gLastMouseUp.when = plat::TickCount();
  LongRect frame;
  pane->GetFrame(&frame);
  Rect inWindow;
  pane->FrameToWindR(&frame, &inWindow);
  gLastMouseDown.where = Centre(inWindow);
  Click(at);
  // Exactly one command arrives, so the first click alone asks for nothing.
  EXPECT_EQ(holder->commands, (std::vector<long>{kCmdChooseIcon}));

  ASSERT_TRUE(pane->BecomeGopher(true));
  // Taken while the pane has the target, to compare with the same icon after the target has left.
  const auto targeted = Shown(kBlackIcon);
  pane->Enable(false);
  EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(holder)) << "the target goes back to the supervisor";
  EXPECT_NE(Shown(kBlackIcon), targeted) << "the target's frame is gone";
  EXPECT_FALSE(pane->GetWantsClicks());
}

// Listens for the pane's notice of a pasted icon.
class Listener : public CCollaborator {
 public:
  // Counts notices of a changed icon and passes over other reasons, so that unrelated notices
  // don't disturb the totals.
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    if (reason == kIconPaneChanged) ++changes;
  }
  int changes = 0;
  std::vector<long> reasons;
};

TEST_F(PriceIconPaneTest, PasteTakesAnIconFromTheClipboardAsAnotherProgramLeftIt) {
  plat::ClearCurrentScrap();
  std::unique_ptr<CClipboard> own;
  // A clipboard is made only where none exists yet, and it goes away with `own` at the end of the
  // test.
  if (!gClipboard) own = std::make_unique<CClipboard>(false);
  Listener listener;
  pane->AddDependent(&listener);
  pane->Enable(true);
  ASSERT_TRUE(pane->BecomeGopher(true));

  // Nothing to paste: the command stays off and does nothing.
  EXPECT_FALSE(CPriceIcons::ValidPossPaste());
  pane->DoCommand(cmdPaste);
  EXPECT_EQ(listener.changes, 0);

  // Only an "ICN#": the whole left half black, all opaque.
  std::vector<plat::UInt8> icn(plat::kLarge1Size, 0);
  // A row has four bytes; the first two are columns 0 to 15.
  for (int y = 0; y < 32; ++y) icn[std::size_t(y * 4)] = icn[std::size_t(y * 4 + 1)] = 0xFF;
  // The mask is the second half of the data, from byte 128 on.
  for (std::size_t i = 128; i < icn.size(); ++i) icn[i] = 0xFF;
  plat::ScrapRef scrap = nullptr;
  ASSERT_EQ(plat::GetCurrentScrap(&scrap), plat::noErr);
  ASSERT_EQ(plat::PutScrapFlavor(scrap, FourCC("ICN#"), 0, plat::Size(icn.size()), icn.data()), plat::noErr);
  EXPECT_TRUE(CPriceIcons::ValidPossPaste());
  const auto before = Shown(kBlackIcon);
  pane->DoCommand(cmdPaste);
  EXPECT_EQ(listener.changes, 1);
  auto* pasted = dynamic_cast<CProductIcon*>(pane->GetIconObject());
  ASSERT_NE(pasted, nullptr);
  // The pasted icon is not one of the list's, so it carries no id. The pane holds it directly, and
  // GetIconObject returns it in place of the list's icon.
  EXPECT_EQ(pasted->GetDBElementID(), 0);
  EXPECT_EQ(pasted->GetSuite().large1, icn);
  // Only "ICN#" was on the clipboard, so a full "ics8" shows that pasting made the other type from
  // it.
  EXPECT_EQ(pasted->GetSuite().small8.size(), plat::kSmall8Size);
  // Shown() is not used here because it sets an id first. There is no Refresh either: the paste
  // itself must have marked the pane for redrawing.
  window->Update();
  LongRect frame;
  pane->GetFrame(&frame);
  const Rect r = OnScreen(pane, frame);
  std::vector<plat::UInt32> after;
  for (short v = r.top; v < r.bottom; ++v)
    for (short h = r.left; h < r.right; ++h) after.push_back(plat::ScreenPixel(h, v).value_or(0xBADBAD));
  EXPECT_NE(after, before) << "the pasted icon shows in place of the list's";
  // The listener is a local and the pane outlives it, so it must be detached before it goes out of
  // scope.
  pane->RemoveDependent(&listener);
  plat::ClearCurrentScrap();
}

// The application's chooser: records the panes it is asked for.
class TestChooser : public CIconChooser {
 public:
  // True tells the pane that an icon was chosen; the chooser itself changes nothing in the pane.
  bool ChooseIcon(CPriceIconPane* pane) override {
    asked.push_back(pane);
    return true;
  }
  std::vector<CPriceIconPane*> asked;
};

TEST_F(PriceIconPaneTest, ChoosingAnIconGoesToTheApplicationsChooserOnlyWhileEnabled) {
  // Without a chooser the command goes on to the supervisor, as before.
  pane->Enable(true);
  // With no chooser set, the command travels up to the holder instead of being dropped.
  pane->DoCommand(kCmdChooseIcon);
  EXPECT_EQ(holder->commands, (std::vector<long>{kCmdChooseIcon}));

  TestChooser chooser;
  // The chooser is set globally and is a local here, so it is taken back at the end of the test.
  SetIconChooser(&chooser);
  pane->DoCommand(kCmdChooseIcon);
  EXPECT_EQ(chooser.asked, (std::vector<CPriceIconPane*>{pane}));
  pane->Enable(false);
  pane->DoCommand(kCmdChooseIcon);
  EXPECT_EQ(chooser.asked.size(), 1u) << "a disabled pane chooses nothing";
  SetIconChooser(nullptr);
}

// The save dialog is cancelled; alerts are recorded.
class CancelledSave : public CDocumentServices {
 public:
  // False stands for the user cancelling; the count shows that the dialog was reached at all.
  bool GetNewFileName(ConstStringPtr, OSType, plat::FSSpec*) override {
    ++asked;
    return false;
  }
  bool ChooseTypeFile(OSType, plat::FSSpec*) override { return false; }
  CDocument* MatchDirectorDoc(const plat::FSSpec&, OSType) override { return nullptr; }
  bool GetToolBarRect(Rect*) override { return false; }
  int asked = 0;
};
// Keeps just the alerts given by string list and index; plain text alerts are dropped, and every
// question is answered with no.
class AlertLog : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr) override {}
  void AlertDialogString(short list, short index) override { alerts.emplace_back(list, index); }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  std::vector<std::pair<short, short>> alerts;
};

TEST_F(PriceIconPaneTest, AProductOfAListNeverSavedIsNotDraggedUntilTheListIsSaved) {
  CancelledSave docs;
  AlertLog dialogs;
  SetDocumentServices(&docs);
  SetStandardDialogService(&dialogs);
  CPriceObject product;
  product.SetName("Lantern");
  pane->SetDragObject(&product, FourCC("PrOb"), false);

  // With the save cancelled there is nothing to drag from, so no cloners come back. On the way the
  // alert is shown once and the save dialog is asked once.
  EXPECT_EQ(pane->GetCloners(Point{0, 0}), nullptr);
  EXPECT_EQ(dialogs.alerts, (std::vector<std::pair<short, short>>{{2002, 10}}));
  EXPECT_EQ(docs.asked, 1) << "the user is offered to save the list";

  // The clip file is named after the product and shows a copy of its icon.
  CString name;
  short iconID = 0;
  PlottableIcon* shown = pane->GetDragClipGuff(name, &iconID);
  EXPECT_EQ(std::string(name), "Lantern");
  EXPECT_EQ(iconID, 1000);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, pane->GetIconObject()) << "a copy, not the list's own icon";
  // Two icons without an id count as equal whatever their pixels. The pane's icon has id 3, so
  // this really compares pixels. The casts rely on the pane returning product icons in both
  // places.
  EXPECT_TRUE(EqualProductIcon(*static_cast<CProductIcon*>(shown), *static_cast<CProductIcon*>(pane->GetIconObject())));

  // The product and both services are locals, so the pane and the globals let go of them before
  // the test returns.
  pane->SetDragObject(nullptr, 0, false);
  SetStandardDialogService(nullptr);
  SetDocumentServices(nullptr);
}

}  // namespace c_price_icon_pane_test
}  // namespace uitest
