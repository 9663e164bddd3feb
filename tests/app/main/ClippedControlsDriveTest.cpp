// A page's controls lie wholly within their window, at the size the window
// opens with and at the smallest size it allows, on the usual screen and on
// an 800×600 one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CSalespersonField.h"
#include "framework/app/AppGlobals.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/text/CToggleWind.h"

namespace programtest {
namespace clipped_controls_drive_test {

Rect Content(CWindow* window) {
  Rect content{};
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowContentRgn, &content);
  return content;
}

Rect PaneOnScreen(CPane* pane) {
  LongRect frame{};
  pane->GetFrame(&frame);
  return uitest::OnScreen(pane, frame);
}

// The first view under `view`, depth first, of the class.
template <class T>
T* FindView(CView* view, short classId) {
  if (!view) return nullptr;
  if (void* found = view->GetBasedOn(classId)) return static_cast<T*>(found);
  CList<CView>* subviews = view->GetSubviews();
  for (long i = 1; subviews && i <= subviews->GetNumItems(); ++i)
    if (T* found = FindView<T>(subviews->NthItem(i), classId)) return found;
  return nullptr;
}

// Every label shown in and under `view` whose text is wider than its
// frame, as "text (needed > frame)".
void CutLabels(CView* view, std::vector<std::string>* cut) {
  if (!view) return;
  if (auto* label = static_cast<CTitlePane*>(view->GetBasedOn(kClassCTitlePane)); label && label->ReallyVisible()) {
    LongRect frame{};
    label->GetFrame(&frame);
    const short needed = label->NeededWidth();
    if (needed > frame.right - frame.left) {
      Str255 text;
      label->GetTextContent(text);
      cut->push_back(std::string(reinterpret_cast<const char*>(text + 1), text[0]) + " (" + std::to_string(needed) +
                     " > " + std::to_string(frame.right - frame.left) + ")");
    }
  }
  CList<CView>* subviews = view->GetSubviews();
  for (long i = 1; subviews && i <= subviews->GetNumItems(); ++i) CutLabels(subviews->NthItem(i), cut);
}

class ClippedControlsDriveTest : public ScreenDriveTest {
 protected:
  // The window made as small as it allows.
  void Smallest(CWindow* window) {
    const Rect limits = window->GetSizeRect();
    window->ChangeSize(limits.left, limits.top);
    RunWith([] {});
  }
};

// The salesperson's popup on a new customer's address page, with the
// history beside it as a first start has it, is wholly within the window,
// at the window's first size and at its smallest. It sat below the bottom
// edge when the page grew for the profiles twice, once with the window.
TEST_F(ClippedControlsDriveTest, TheSalespersonPopupLiesWithinTheCustomerWindow) {
  for (const auto& [width, height] : {std::pair{plat::kDefaultScreenWidth, plat::kDefaultScreenHeight},
                                      std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    StartOn(width, height, false);
    CCustWindow* window = NewContact();
    ASSERT_NE(window, nullptr) << Said();
    CCustAddress* page = window->GetLink()->GetAddressPage();
    ASSERT_NE(page, nullptr);
    auto* field = FindView<CSalespersonField>(page, kClassCSalespersonField);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetPopup(), nullptr);
    for (bool smallest : {false, true}) {
      SCOPED_TRACE(smallest ? "smallest" : "first size");
      if (smallest) Smallest(window);
      const Rect content = Content(window);
      EXPECT_TRUE(Within(PaneOnScreen(field), content)) << Show(PaneOnScreen(field)) << " in " << Show(content);
      EXPECT_TRUE(Within(PaneOnScreen(field->GetPopup()), content))
          << Show(PaneOnScreen(field->GetPopup())) << " in " << Show(content);
      Snap(window, ("vq-salesperson-" + std::to_string(width) + (smallest ? "-smallest" : "") + ".png").c_str());
    }
    RunAndExit();
  }
}

// Every label of every page of a customer's and a product's window shows
// its whole text, on the usual screen and on an 800×600 one, at the size
// the window opens with and at its smallest: a label cannot be widened by
// the user, so its text must fit. The cost page's "worked out" was cut to
// "worked o".
TEST_F(ClippedControlsDriveTest, EveryLabelOfEveryPageShowsItsWholeText) {
  struct Case {
    const char* window;
    bool pagesApart;
  };
  const Case cases[] = {{"customer", false}, {"customer", true}, {"product", true}};
  for (const auto& [width, height] : {std::pair{plat::kDefaultScreenWidth, plat::kDefaultScreenHeight},
                                      std::pair{800, 600}}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.window) + (c.pagesApart ? "" : "-beside") + "-" + std::to_string(width);
      SCOPED_TRACE(name);
      StartOn(width, height, c.pagesApart);
      CToggleWind* window = nullptr;
      if (std::string(c.window) == "customer")
        window = NewContact();
      else
        window = NewProductWindow();
      ASSERT_NE(window, nullptr) << Said();
      window->Select();
      RunWith([] {});
      for (bool smallest : {false, true}) {
        if (smallest) Smallest(window);
        for (short page = 0; page < window->CountPages(); ++page) {
          paneInfoStruct info;
          window->GetPaneInfo(page, &info);
          if (!info.shown) continue;
          Point tab{};
          if (!PageTabPoint(window, page, &tab)) continue;
          Click(tab);
          SCOPED_TRACE("page " + std::to_string(page) + (smallest ? ", smallest" : ""));
          std::vector<std::string> cut;
          CutLabels(window, &cut);
          EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
          Snap(window, ("vq-labels-" + name + "-page" + std::to_string(page) + (smallest ? "-smallest" : "") + ".png")
                           .c_str());
        }
      }
      RunAndExit();
    }
  }
}

}  // namespace clipped_controls_drive_test
}  // namespace programtest
