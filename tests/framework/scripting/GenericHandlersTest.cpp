/*
 * Sends Apple events to the test application and checks how they are answered. Most tests build a
 * SelfEvent, fill in its parameters, send it with a SelfAnswer and compare the error number and,
 * where one matters, the error text or direct object. Others look at what ScriptApp recorded, or
 * catch the events an object sends itself. Items must be added before sending, because specifiers
 * are resolved against them while the event is handled.
 */
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "SelfSend.h"
#include "framework/scripting/GenericHandlers.h"

namespace generic_handlers_test {

// Offers one byte less than the buffer holds, so the zero fill still ends a text of full length.
std::string Text(const AEDesc& d) {
  char buf[256] = {};
  CAppleEventObject::GetDescStr(&d, buf, 255);
  return buf;
}

AEDesc FirstItem() { return ItemSpec(plat::formAbsolutePosition, LongDesc(1)); }

TEST_F(ScriptTest, GetDataOfSeveralObjectsAnswersInTheirOrder) {
  AddItems({{"alpha", 1}, {"beta", 2}, {"gamma", 3}});
  SelfEvent e(FourCC("core"), FourCC("getd"));
  // Two specifiers are nested: the inner one names every item, the outer one the name of each. One
  // event therefore has to answer with a list of three texts.
  e.PutDesc(plat::keyDirectObject,
            PropertySpec(pName, ItemSpec(plat::formAbsolutePosition, OrdinalDesc(plat::kAEAll))));
  SelfAnswer a;
  e.Send(&a);
  EXPECT_EQ(a.code, 0);
  ASSERT_EQ(a.direct.get().descriptorType, typeAEList);
  ASSERT_EQ(CAppleEventObject::CountItems(a.direct.ptr()), 3);
  std::vector<std::string> names;
  for (long i = 1; i <= 3; ++i) {
    DescHolder item;
    CAppleEventObject::GetNthDesc(a.direct.ptr(), i, typeWildCard, item.ptr());
    names.push_back(Text(item.get()));
  }
  EXPECT_EQ(names, (V{"alpha", "beta", "gamma"}));
  EXPECT_EQ(CAppleEventObject::OpenScopes(), 0);
}

TEST_F(ScriptTest, HandlerResultsAndErrors) {
  AddItems({{"twelve bytes", 1}, {"beta", 2}});
  struct Case {
    const char* why;
    OSType cls, id;
    std::function<void(SelfEvent&)> build;
    short code;
    long longAnswer;  // -1: not a number
  };
  // The first item's name, "twelve bytes", has 12 characters, and an item's data is its name, so
  // dsiz answers 12.
  const Case cases[] = {
      {"dsiz of a 12-byte text answers 12", FourCC("core"), FourCC("dsiz"),
       [](SelfEvent& e) { e.PutDesc(plat::keyDirectObject, FirstItem()); }, 0, 12},
      {"cnte counts the items", FourCC("core"), FourCC("cnte"),
       [](SelfEvent& e) {
         // A null descriptor as direct object stands for the application itself, so the count
         // comes from ScriptApp::CountObjects and is 2.
         e.PutDesc(plat::keyDirectObject, AEDesc{}).PutCode(keyAEObjectClass, typeType, kClassItem);
       },
       0, 2},
      {"cnte without kocl", FourCC("core"), FourCC("cnte"),
       [](SelfEvent& e) { e.PutDesc(plat::keyDirectObject, FirstItem()); }, -1701, -1},
      {"cnte with a parameter nobody reads", FourCC("core"), FourCC("cnte"),
       [](SelfEvent& e) {
         // Both parameters that counting needs are present. The event is still refused, because a
         // parameter is left over that the handler did not read.
         plat::SInt32 extra = 1;
         e.PutDesc(plat::keyDirectObject, FirstItem())
             .PutCode(keyAEObjectClass, typeType, kClassItem)
             .Put(FourCC("xtra"), plat::typeSInt32, &extra, sizeof extra);
       },
       -1715, -1},
      {"getd without a direct object", FourCC("core"), FourCC("getd"), [](SelfEvent&) {}, -1701, -1},
      {"an element that does not exist", FourCC("core"), FourCC("getd"),
       [](SelfEvent& e) {
         e.PutDesc(plat::keyDirectObject, ItemSpec(plat::formName, TextDesc("omega")));
       }, -10008, -1},
      {"copy without a selection", FourCC("misc"), FourCC("copy"), [](SelfEvent&) {}, -1708, -1},
      {"an event nobody handles", FourCC("core"), FourCC("move"),
       [](SelfEvent& e) { e.PutDesc(plat::keyDirectObject, FirstItem()); }, -1708, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SelfEvent e(c.cls, c.id);
    c.build(e);
    SelfAnswer a;
    e.Send(&a);
    EXPECT_EQ(a.code, c.code);
    if (c.longAnswer >= 0) {
      EXPECT_EQ(CAppleEventObject::GetDescLong(a.direct.ptr()), c.longAnswer);
    }
    if (c.code == -1708) {
      EXPECT_EQ(a.error, "The script asked for something this program does not do.");
    }
  }
}

TEST_F(ScriptTest, AFailureWithAMessagePutsThatTextIntoTheReply) {
  class Failing : public Item {
   public:
    using Item::Item;
    // The number and the message travel separately, and both must reach the reply: -43 as the code
    // and "m2" as the text.
    void DoDeleteEvent(CAppleEvent*, AEDesc*) override { Failure(-43, SpecifyMsg(0, 2)); }
  };
  script->items.push_back(std::make_unique<Failing>("doomed", 0));
  SelfEvent e(FourCC("core"), FourCC("delo"));
  e.PutDesc(plat::keyDirectObject, ItemSpec(plat::formAbsolutePosition, LongDesc(1)));
  SelfAnswer a;
  e.Send(&a);
  EXPECT_EQ(a.code, -43);
  EXPECT_EQ(a.error, "m2");
}

TEST_F(ScriptTest, CreateElementGoesWhereTheInsertionLocationSays) {
  // The event carries a class but no insertion location, so the application itself is asked to
  // create the element and notes "app crel".
  SelfEvent e(FourCC("core"), FourCC("crel"));
  e.PutCode(keyAEObjectClass, typeType, kClassItem);
  SelfAnswer a;
  e.Send(&a);
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(script->handled, V{"app crel"});
}

TEST_F(ScriptTest, EventsSentToSelfAlwaysInteractAndExpectNoReply) {
  AddItems({{"alpha", 1}});
  std::vector<plat::AESendMode> modes;
  std::vector<std::string> ids;
  // The hook writes into locals of this test by reference, so it has to be removed before they go
  // out of scope.
  plat::SetAERecordingHook([&](const AppleEvent& event, plat::AESendMode mode) {
    modes.push_back(mode);
    OSType id = 0;
    plat::Size size = 0;
    plat::AEGetAttributePtr(&event, plat::keyEventIDAttr, typeType, nullptr, &id, sizeof id, &size);
    ids.push_back(plat::FourCCString(id));
  });
  script->items[0]->SendEventToThis(FourCC("core"), FourCC("getd"), true, plat::kAEDontExecute);
  script->items[0]->SendCreateElementToThis(kClassItem);
  plat::SetAERecordingHook(nullptr);
  ASSERT_EQ(modes.size(), 2u);
  // The caller's own flag is kept and the two standard ones are added to it.
  EXPECT_EQ(modes[0], plat::kAEDontExecute | plat::kAEAlwaysInteract | plat::kAENoReply);
  EXPECT_EQ(modes[1], plat::kAEAlwaysInteract | plat::kAENoReply);
  EXPECT_EQ(ids, (V{"getd", "crel"}));
}

TEST_F(ScriptTest, TheHostsQuitIsTheApplicationsQuit) {
  // The quit event of the required suite reaches the application's Quit.
  script->SetRunning(true);
  SelfEvent e(FourCC("aevt"), FourCC("quit"));
  SelfAnswer a;
  e.Send(&a);
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(script->quitCalls, 1);
  // Running was set to true above, so false here shows that the event changed it.
  EXPECT_FALSE(script->IsRunning());
}

}  // namespace generic_handlers_test
