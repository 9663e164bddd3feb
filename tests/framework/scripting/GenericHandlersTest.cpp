#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "framework/scripting/GenericHandlers.h"

namespace {

struct Answer {
  short code = 0;
  std::string error;
  AEDesc direct;  // owned by the test
};

AppleEvent MakeEvent(OSType cls, OSType id) {
  AppleEvent e;
  plat::AECreateAppleEvent(cls, id, &CApplication::selfPsnDesc, plat::kAutoGenerateReturnID, plat::kAnyTransactionID,
                           &e);
  return e;
}

// Sends the event to the program itself and waits for the answer.
Answer Send(AppleEvent& event) {
  Answer a;
  AppleEvent reply;
  EXPECT_EQ(plat::AESend(&event, &reply, plat::kAEWaitReply, plat::kAENormalPriority, plat::kAEDefaultTimeout,
                         nullptr, nullptr),
            plat::noErr);
  plat::SInt32 code = 0;
  plat::Size size = 0;
  if (plat::AEGetParamPtr(&reply, plat::keyErrorNumber, plat::typeSInt32, nullptr, &code, sizeof code, &size) == 0)
    a.code = short(code);
  char text[256] = {};
  if (plat::AEGetParamPtr(&reply, plat::keyErrorString, plat::typeChar, nullptr, text, 255, &size) == 0)
    a.error.assign(text, size_t(size));
  plat::AEGetParamDesc(&reply, plat::keyDirectObject, typeWildCard, &a.direct);
  plat::AEDisposeDesc(&reply);
  plat::AEDisposeDesc(&event);
  return a;
}

void PutDirect(AppleEvent& e, AEDesc spec) {
  plat::AEPutParamDesc(&e, plat::keyDirectObject, &spec);
  plat::AEDisposeDesc(&spec);
}

std::string Text(const AEDesc& d) {
  char buf[256] = {};
  CAppleEventObject::GetDescStr(&d, buf, 255);
  return buf;
}

}  // namespace

TEST_F(ScriptTest, GetDataOfSeveralObjectsAnswersInTheirOrder) {
  AddItems({{"alpha", 1}, {"beta", 2}, {"gamma", 3}});
  AppleEvent e = MakeEvent(FourCC("core"), FourCC("getd"));
  PutDirect(e, PropertySpec(pName, ItemSpec(plat::formAbsolutePosition, OrdinalDesc(plat::kAEAll))));
  Answer a = Send(e);
  EXPECT_EQ(a.code, 0);
  ASSERT_EQ(a.direct.descriptorType, typeAEList);
  ASSERT_EQ(CAppleEventObject::CountItems(&a.direct), 3);
  std::vector<std::string> names;
  for (long i = 1; i <= 3; ++i) {
    DescHolder item;
    CAppleEventObject::GetNthDesc(&a.direct, i, typeWildCard, item.ptr());
    names.push_back(Text(item.get()));
  }
  EXPECT_EQ(names, (V{"alpha", "beta", "gamma"}));
  plat::AEDisposeDesc(&a.direct);
  EXPECT_EQ(CAppleEventObject::OpenScopes(), 0);
}

TEST_F(ScriptTest, HandlerResultsAndErrors) {
  AddItems({{"twelve bytes", 1}, {"beta", 2}});
  struct Case {
    const char* why;
    OSType cls, id;
    std::function<void(AppleEvent&)> build;
    short code;
    long longAnswer;  // -1: not a number
  };
  const Case cases[] = {
      {"dsiz of a 12-byte text answers 12", FourCC("core"), FourCC("dsiz"),
       [](AppleEvent& e) { PutDirect(e, ItemSpec(plat::formAbsolutePosition, LongDesc(1))); }, 0, 12},
      {"cnte counts the items", FourCC("core"), FourCC("cnte"),
       [](AppleEvent& e) {
         PutDirect(e, AEDesc{});
         DescType cls = kClassItem;
         plat::AEPutParamPtr(&e, keyAEObjectClass, typeType, &cls, sizeof cls);
       },
       0, 2},
      {"cnte without kocl", FourCC("core"), FourCC("cnte"),
       [](AppleEvent& e) { PutDirect(e, ItemSpec(plat::formAbsolutePosition, LongDesc(1))); }, -1701, -1},
      {"cnte with a parameter nobody reads", FourCC("core"), FourCC("cnte"),
       [](AppleEvent& e) {
         PutDirect(e, ItemSpec(plat::formAbsolutePosition, LongDesc(1)));
         DescType cls = kClassItem;
         plat::AEPutParamPtr(&e, keyAEObjectClass, typeType, &cls, sizeof cls);
         plat::SInt32 extra = 1;
         plat::AEPutParamPtr(&e, FourCC("xtra"), plat::typeSInt32, &extra, sizeof extra);
       },
       -1715, -1},
      {"getd without a direct object", FourCC("core"), FourCC("getd"), [](AppleEvent&) {}, -1701, -1},
      {"an element that does not exist", FourCC("core"), FourCC("getd"),
       [](AppleEvent& e) { PutDirect(e, ItemSpec(plat::formName, TextDesc("omega"))); }, -10008, -1},
      {"copy without a selection", FourCC("misc"), FourCC("copy"), [](AppleEvent&) {}, -1708, -1},
      {"an event nobody handles", FourCC("core"), FourCC("move"),
       [](AppleEvent& e) { PutDirect(e, ItemSpec(plat::formAbsolutePosition, LongDesc(1))); }, -1708, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AppleEvent e = MakeEvent(c.cls, c.id);
    c.build(e);
    Answer a = Send(e);
    EXPECT_EQ(a.code, c.code);
    if (c.longAnswer >= 0) {
      EXPECT_EQ(CAppleEventObject::GetDescLong(&a.direct), c.longAnswer);
    }
    if (c.code == -1708) {
      EXPECT_EQ(a.error, "The script asked for something this program does not do.");
    }
    plat::AEDisposeDesc(&a.direct);
  }
}

TEST_F(ScriptTest, AFailureWithAMessagePutsThatTextIntoTheReply) {
  class Failing : public Item {
   public:
    using Item::Item;
    void DoDeleteEvent(CAppleEvent*, AEDesc*) override { Failure(-43, SpecifyMsg(0, 2)); }
  };
  script->items.push_back(std::make_unique<Failing>("doomed", 0));
  AppleEvent e = MakeEvent(FourCC("core"), FourCC("delo"));
  PutDirect(e, ItemSpec(plat::formAbsolutePosition, LongDesc(1)));
  Answer a = Send(e);
  EXPECT_EQ(a.code, -43);
  EXPECT_EQ(a.error, "m2");
}

TEST_F(ScriptTest, CreateElementGoesWhereTheInsertionLocationSays) {
  AppleEvent e = MakeEvent(FourCC("core"), FourCC("crel"));
  DescType cls = kClassItem;
  plat::AEPutParamPtr(&e, keyAEObjectClass, typeType, &cls, sizeof cls);
  Answer a = Send(e);
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(script->handled, V{"app crel"});
}

TEST_F(ScriptTest, EventsSentToSelfAlwaysInteractAndExpectNoReply) {
  AddItems({{"alpha", 1}});
  std::vector<plat::AESendMode> modes;
  std::vector<std::string> ids;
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
  EXPECT_EQ(modes[0], plat::kAEDontExecute | plat::kAEAlwaysInteract | plat::kAENoReply);
  EXPECT_EQ(modes[1], plat::kAEAlwaysInteract | plat::kAENoReply);
  EXPECT_EQ(ids, (V{"getd", "crel"}));
}

TEST_F(ScriptTest, TheHostsQuitIsTheApplicationsQuit) {
  // The quit event of the required suite reaches the application's Quit.
  script->SetRunning(true);
  AppleEvent e = MakeEvent(FourCC("aevt"), FourCC("quit"));
  Answer a = Send(e);
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(script->quitCalls, 1);
  EXPECT_FALSE(script->IsRunning());
}
