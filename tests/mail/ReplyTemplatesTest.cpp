#include "mail/ReplyTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "framework/core/CArray.h"
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRegistries.h"

namespace reply_templates_test {

using Texts = std::vector<std::string>;
constexpr short kMenu = 108;

// A merge-file registry held as the application holds it, and a menu bar
// that knows one menu of two items of its own.
class ReplyTemplatesTest : public testing::Test {
 protected:
  void SetUp() override {
    plat::AddResource({FourCC("MENU"), kMenu, "",
                       {{"title", "Reply With"}, {"items", {{{"text", "Choose…#-1"}}, {{"text", "-"}}}}}});
    gBartender = &bar;
    bar.AddMenu(kMenu, false, CBartender::kHierMenu);
    for (const char* name : {"Letter.rtf", "Thanks.vqe", "notes.txt", "APOLOGY.VQE", "Sorry-2.vqe", "Web.htm"}) {
      MergeFileEntry entry;
      entry.spec.parID = 42;
      plat::SetPString(entry.spec.name, name);
      entry.kind = kMergePlainText;
      app.GetMergeFiles()->Add(&entry);
    }
  }
  void TearDown() override {
    if (gBartender == &bar) gBartender = nullptr;
    plat::RemoveResource(FourCC("MENU"), kMenu);
  }
  Texts Items() {
    Texts texts;
    plat::MenuRef menu = bar.FindMacMenu(kMenu);
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i) texts.push_back(plat::GetMenuItemText(menu, i));
    return texts;
  }

  CKeelixApp app;
  CBartender bar{0};
};

TEST_F(ReplyTemplatesTest, TemplatesAreTheEMailFilesNumberedInRegistryOrder) {
  struct Case {
    long n;
    const char* name;  // null: none
  };
  const Case cases[] = {{-1, nullptr}, {0, nullptr},           {1, "Thanks.vqe"},
                        {2, "APOLOGY.VQE"}, {3, "Sorry-2.vqe"}, {4, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    plat::FSSpec spec{};
    ASSERT_EQ(GetReplyWithSpec(&spec, c.n), c.name != nullptr);
    if (c.name) {
      EXPECT_EQ(plat::PStringView(spec.name), c.name);
    }
  }
}

TEST_F(ReplyTemplatesTest, TheMenuListsTheTemplatesFromTheGivenItemWithoutExtensions) {
  BuildReplyWithMenu(kMenu, 3);
  EXPECT_EQ(Items(), (Texts{"Choose…", "-", "Thanks", "APOLOGY", "Sorry-2"}));
  // No command of their own: each answers to its place.
  for (short item = 3; item <= 5; ++item) EXPECT_EQ(bar.FindCmdNumber(kMenu, item), -(long(kMenu) * 65536 + item));

  // A menu the bar does not know, and no registry: nothing, and no failure.
  BuildReplyWithMenu(2105, 3);
  EXPECT_EQ(bar.FindMenuIndex(2105), -1);
  app.GetMergeFiles()->DeleteItems();
  plat::FSSpec spec{};
  EXPECT_FALSE(GetReplyWithSpec(&spec, 1));
}

}  // namespace reply_templates_test
