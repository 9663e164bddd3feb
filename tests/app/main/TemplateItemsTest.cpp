// Laid-out windows of the running program: the application answers for the
// at-sign kinds of the layers above the controls (the preset choice field,
// the maker's address, the salesperson field and the quote's suggestion
// pane), and those whose panes do not exist yet make nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main/CHarborlyneAddress.h"
#include "app/main/CQuoteApp.h"
#include "contacts/window/CSalespersonField.h"
#include "contacts/window/CSuggestionPane.h"
#include "tests/app/main/QuietStart.h"
#include "framework/app/CDirector.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "documents/presets/CPresetChoiceField.h"
#include "tests/framework/app/ProgramFixture.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/TemplateItemMaker.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace programtest {
namespace template_items_test {

// Builds a window from an item list held in memory and checks which entries became views. The test
// starts a CQuoteApp, which registers itself as gTemplateItemMaker, then adds the list as a DITL
// resource under this number. CTEMPLFarm is given the same number, so the two uses must agree.
// Views are then looked up by their place in the list, counted from 1.
constexpr short kList = 930;

TEST_F(ProgramTest, TheApplicationMakesItsFieldsAndNothingForWhatDoesNotExistYet) {
  BartenderLayer bar;
  SetMenuBarLayer(&bar);
  quietstart::QuietDialogs dialogs;
  {
    auto made = std::make_unique<CQuoteApp>();
    CQuoteApp* quote = made.get();
    // Moving the pointer leaves the object where it is, so quote stays usable until app is reset.
    app = std::move(made);
    quote->SetHomeFolder(quietstart::Home());
    quote->IQuoteApp();
    EXPECT_EQ(gTemplateItemMaker, static_cast<TemplateItemMaker*>(quote));

    plat::AddResource({FourCC("DITL"), kList, "", nlohmann::json::parse(R"({"items":[
        {"kind":"edit","rect":[10,10,30,200],"text":"@C"},
        {"kind":"edit","rect":[40,10,60,200],"text":"@e$B"},
        {"kind":"text","rect":[70,10,90,200],"text":"@Harborlyne"},
        {"kind":"text","rect":[100,10,120,200],"text":"@S"},
        {"kind":"text","rect":[130,10,150,200],"text":"@{"},
        {"kind":"text","rect":[160,10,180,200],"text":"@+$500$t"},
        {"kind":"text","rect":[190,10,210,200],"text":"@-$1"},
        {"kind":"edit","rect":[220,10,240,200],"text":"@\u00a3"}]})")});
    const Rect bounds{60, 60, 360, 460};
    auto* director = new CDirector(quote);
    auto* window = new CWindow(&bounds, false, kProcZoomDocument, false, true, director);
    director->SetWindow(window);
    auto* farm = new CTEMPLFarm(kList, window, window, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    EXPECT_NE(dynamic_cast<CPresetChoiceField*>(farm->FindMyViewByID(1)), nullptr) << "the preset choice field";
    EXPECT_NE(dynamic_cast<CHarborlyneAddress*>(farm->FindMyViewByID(3)), nullptr) << "the maker's address";
    CView* sales = farm->FindMyViewByID(4);
    // The null test lets a missing view fail the expectation instead of crashing the test.
    EXPECT_NE(sales ? sales->GetBasedOn(kClassCSalespersonField) : nullptr, nullptr) << "the salesperson field";
    CView* suggestions = farm->FindMyViewByID(5);
    EXPECT_NE(suggestions ? suggestions->GetBasedOn(kClassCSuggestionPane) : nullptr, nullptr)
        << "the quote's suggestion pane";
    for (long id : {2, 6, 7}) EXPECT_EQ(farm->FindMyViewByID(id), nullptr) << id;
    EXPECT_NE(dynamic_cast<CDialogTextFix*>(farm->FindMyViewByID(8)), nullptr) << "the list goes on after them";
    // Eight entries less the three that make nothing (2, 6 and 7) leave five subviews.
    EXPECT_EQ(farm->GetSubviews()->GetNumItems(), 5);
    // The director was built on the application, so it goes first, while quote is still alive.
    delete director;
    app.reset();
  }
  EXPECT_EQ(gTemplateItemMaker, nullptr);
  // bar is a local, so the global layer pointer is cleared before it goes out of scope.
  SetMenuBarLayer(nullptr);
}

}  // namespace template_items_test
}  // namespace programtest
