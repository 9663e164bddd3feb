/*
 * Drives one CClipboard through direct calls and through Apple events, then checks the outcome by
 * asking the clipboard or by reading the system scrap. Put stores bytes under a type, and Run
 * builds an event, hands it to the get or set handler and returns a thrown failure as a code. The
 * free functions turn type codes, descriptors and the scrap into strings, so that whole results
 * can be compared at once.
 */
#include "framework/documents/CClipboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/app/ClassIdsApp.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/memory/Memory.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/framework/documents/DocTestSupport.h"

namespace c_clipboard_test {

using plat::Handle;

// A four-character code from text known only at run time.
OSType Code(std::string_view s) {
  // The first character ends up in the highest byte, so "TEXT" becomes 0x54455854. Shorter text is
  // padded with spaces and anything past four characters is ignored.
  OSType t = 0;
  for (std::size_t i = 0; i < 4; ++i) t = (t << 8) | static_cast<unsigned char>(i < s.size() ? s[i] : ' ');
  return t;
}

std::string DescBytes(const AEDesc& d) {
  // The size is asked for first and nothing is fetched when it is zero, so an empty descriptor
  // gives an empty string.
  std::string s(std::size_t(plat::AEGetDescDataSize(&d)), '\0');
  if (!s.empty()) plat::AEGetDescData(&d, s.data(), plat::Size(s.size()));
  return s;
}

std::string TypeName(OSType t) {
  std::string s(4, ' ');
  // Shifts of 24, 16, 8 and 0 bits take the bytes from the highest down, which undoes Code.
  for (int i = 0; i < 4; ++i) s[std::size_t(i)] = char((t >> (8 * (3 - i))) & 0xFF);
  return s;
}

// What the system clipboard holds, type and bytes in the order put.
std::vector<std::pair<std::string, std::string>> ScrapContents() {
  plat::ScrapRef scrap = nullptr;
  plat::GetCurrentScrap(&scrap);
  plat::UInt32 count = 0;
  plat::GetScrapFlavorCount(scrap, &count);
  // Each buffer is sized by the call before it: the count sizes this list, and the size of each
  // flavor sizes its bytes. Skipping a size call would leave the data call with no room to write
  // into.
  std::vector<plat::ScrapFlavorInfo> info(count);
  plat::GetScrapFlavorInfoList(scrap, &count, info.data());
  std::vector<std::pair<std::string, std::string>> out;
  for (plat::UInt32 i = 0; i < count; ++i) {
    plat::Size size = 0;
    plat::GetScrapFlavorSize(scrap, info[i].flavorType, &size);
    std::string bytes(std::size_t(size), '\0');
    plat::GetScrapFlavorData(scrap, info[i].flavorType, &size, bytes.data());
    out.emplace_back(TypeName(info[i].flavorType), bytes);
  }
  return out;
}

class ClipboardTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The first hook offers no text and the second drops what it is given, so tests neither see
    // nor change the clipboard of the machine they run on.
    plat::SetScrapHostClipboard({[](std::string*) { return false; }, [](std::string_view) {}});
    plat::ClearCurrentScrap();
    Start();
    clip = new CClipboard(false);
  }
  void TearDown() override {
    // Cleared while the substitute hooks are still in place; they are taken away only afterwards.
    plat::ClearCurrentScrap();
    plat::SetScrapHostClipboard({});
    AppTest::TearDown();
  }

  void Put(OSType type, std::string_view bytes) {
    Handle h = HandleOf(bytes);
    clip->PutData(type, h);
    // The block still belongs to this helper after PutData, and the tests read the bytes back once
    // it is gone.
    plat::DisposeHandle(h);
  }

  // An event to the clipboard, its parameters added by `fill`.
  short Run(OSType id, const std::function<void(AppleEvent*)>& fill, AEDesc* result) {
    AppleEvent event;
    plat::AECreateAppleEvent(kAECoreSuite, id, &CApplication::selfPsnDesc, plat::kAutoGenerateReturnID,
                             plat::kAnyTransactionID, &event);
    fill(&event);
    // CodeOf returns the code of a failure the handler throws, or 0 when it throws none, so the
    // event below is disposed of either way.
    const short code = CodeOf([&] {
      CAppleEvent e(&event, nullptr, 0);
      if (id == kAEGetData)
        clip->DoGetDataEvent(&e, result);
      else
        clip->DoSetDataEvent(&e, result);
    });
    plat::AEDisposeDesc(&event);
    return code;
  }

  CClipboard* clip = nullptr;  // owned by the application
};

TEST_F(ClipboardTest, DataRoundTripsByType) {
  struct Case {
    const char* type;
    std::string bytes;
  };
  // The binary cases give an explicit length because a plain literal would end at its first zero
  // byte. The PAdr literal is split before "addr" since a and d are hex digits and would be read
  // as part of the \x03 escape. The 70000 bytes are more than a 16-bit length can count.
  const Case cases[] = {
      {"TEXT", "Quote 12 for Smith & Co."},
      {"PICT", std::string("\x00\x11\x02\xFF\x0C\x00", 6)},
      {"PAdr", std::string("\x00\x00\x00\x03" "addr\x00", 9)},
      {"CatO", std::string(70000, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    clip->EmptyScrap();
    Put(Code(c.type), c.bytes);
    EXPECT_EQ(clip->DataSize(Code(c.type)), long(c.bytes.size()));
    Handle got = nullptr;
    ASSERT_TRUE(clip->GetData(Code(c.type), &got));
    EXPECT_EQ(HandleBytes(got), c.bytes);
    plat::DisposeHandle(got);
  }
}

TEST_F(ClipboardTest, TypesPutTogetherStayApartUntilEmptied) {
  Put(FourCC("TEXT"), "plain");
  Put(FourCC("styl"), "runs");
  EXPECT_EQ(clip->DataSize(FourCC("TEXT")), 5);
  EXPECT_EQ(clip->DataSize(FourCC("styl")), 4);
  clip->EmptyScrap();
  EXPECT_EQ(clip->DataSize(FourCC("TEXT")), 0);
  EXPECT_EQ(clip->DataSize(FourCC("styl")), 0);
}

TEST_F(ClipboardTest, AnAbsentTypeGivesNoBlockAndNoSize) {
  Put(FourCC("TEXT"), "text");
  Handle sentinel = plat::NewHandle(4);
  // Starting from a real block shows that GetData itself writes the null; the block is disposed of
  // through sentinel.
  Handle got = sentinel;
  EXPECT_FALSE(clip->GetData(FourCC("PICT"), &got));
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(clip->DataSize(FourCC("PICT")), 0);
  // Empty data counts as none.
  Put(FourCC("RecD"), "");
  EXPECT_FALSE(clip->GetData(FourCC("RecD"), &got));
  EXPECT_EQ(got, nullptr);
  plat::DisposeHandle(sentinel);
}

// A clipboard whose system clipboard cannot be reached.
class UnreachableClipboard : public CClipboard {
 public:
  // Failure leaves by throwing, which is why there is no return value here.
  bool GetGlobalScrap(OSType, Handle) override { Failure(-25, 0); }
};

TEST_F(ClipboardTest, DataSizeSwallowsEveryFailure) {
  Put(FourCC("TEXT"), "text");
  auto* broken = new UnreachableClipboard;
  // The same failure is handled in two ways: DataSize turns it into 0, while GetData lets it
  // through as -25.
  EXPECT_EQ(broken->DataSize(FourCC("TEXT")), 0);
  Handle got = nullptr;
  EXPECT_EQ(CodeOf([&] { broken->GetData(FourCC("TEXT"), &got); }), -25);
  EXPECT_EQ(got, nullptr);
}

TEST_F(ClipboardTest, GetDataEventFollowsTheRequestedTypes) {
  struct Case {
    const char* why;
    std::vector<const char*> held;  // types on the clipboard, each holding its own name
    std::function<void(AppleEvent*)> request;
    short code;
    std::vector<std::pair<std::string, std::string>> reply;  // type, bytes
  };
  auto types = [](std::vector<const char*> names) {
    // The names are captured by value because the returned function runs long after this parameter
    // has gone.
    return [names](AppleEvent* e) {
      AEDesc list;
      plat::AECreateList(nullptr, 0, false, &list);
      for (const char* n : names) {
        const DescType t = Code(n);
        // Index 0 appends to the list, so the types keep the order of names.
        plat::AEPutPtr(&list, 0, typeType, &t, sizeof t);
      }
      plat::AEPutParamDesc(e, keyAERequestedType, &list);
      plat::AEDisposeDesc(&list);
    };
  };
  auto oneType = [](const char* n) {
    return [n](AppleEvent* e) {
      const DescType t = Code(n);
      // Puts the bare type in the parameter with no list around it; the handler must accept both
      // shapes.
      plat::AEPutParamPtr(e, keyAERequestedType, typeType, &t, sizeof t);
    };
  };
  // When types are named, the absent ones are left out of the reply, and the event fails with
  // -10009 if none remain. When no type is named, the absent ones appear as empty entries instead.
  // A parameter that cannot be read as types fails with -1703.
  const Case cases[] = {
      {"nothing requested: every supported type, empty where absent", {"TEXT"}, [](AppleEvent*) {}, 0,
       {{"TEXT", "TEXT"}, {"styl", ""}, {"PICT", ""}}},
      {"a picture from text only", {"TEXT"}, oneType("PICT"), -10009, {}},
      {"text and picture from text only", {"TEXT"}, types({"TEXT", "PICT"}), 0, {{"TEXT", "TEXT"}}},
      {"in the order requested", {"TEXT", "PICT"}, types({"PICT", "TEXT"}), 0, {{"PICT", "PICT"}, {"TEXT", "TEXT"}}},
      {"a single type is a list of one", {"TEXT"}, oneType("TEXT"), 0, {{"TEXT", "TEXT"}}},
      {"types of our own are not offered", {"PAdr"}, types({"PAdr"}), -10009, {}},
      {"an empty clipboard supplies nothing", {}, types({"TEXT"}), -10009, {}},
      {"a number is not a list of types", {"TEXT"},
       [](AppleEvent* e) {
         plat::SInt32 n = 3;
         plat::AEPutParamPtr(e, keyAERequestedType, plat::typeSInt32, &n, sizeof n);
       },
       -1703, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clip->EmptyScrap();
    for (const char* t : c.held) Put(Code(t), t);
    DescHolder result;
    ASSERT_EQ(Run(kAEGetData, c.request, result.ptr()), c.code);
    if (c.code != 0) continue;
    ASSERT_EQ(result.get().descriptorType, typeAEList);
    std::vector<std::pair<std::string, std::string>> got;
    // Items in an Apple event list are numbered from 1.
    for (long i = 1, n = CAppleEventObject::CountItems(result.ptr()); i <= n; ++i) {
      DescHolder item;
      // The wildcard type fetches the item as it is, without conversion, so its descriptor type is
      // the one the clipboard supplied.
      CAppleEventObject::GetNthDesc(result.ptr(), i, typeWildCard, item.ptr());
      got.emplace_back(TypeName(item.get().descriptorType), DescBytes(item.get()));
    }
    EXPECT_EQ(got, c.reply);
  }
}

TEST_F(ClipboardTest, SetDataEventReplacesTheWholeClipboard) {
  struct Case {
    const char* why;
    std::vector<std::pair<const char*, std::string>> items;  // type, bytes of each list item
    std::vector<std::pair<std::string, std::string>> after;
  };
  const Case cases[] = {
      {"one text", {{"TEXT", "new text"}}, {{"TEXT", "new text"}}},
      {"text and a picture", {{"TEXT", "caption"}, {"PICT", "pict"}}, {{"TEXT", "caption"}, {"PICT", "pict"}}},
      {"nothing that fits: an empty clipboard", {{"PAdr", "address"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clip->EmptyScrap();
    // The old address has a type no event item can replace, so its absence afterwards shows that
    // everything was emptied and not just the types that were sent.
    Put(FourCC("PAdr"), "old address");
    Put(FourCC("TEXT"), "old text");
    auto fill = [&c](AppleEvent* e) {
      AEDesc list;
      plat::AECreateList(nullptr, 0, false, &list);
      for (auto& [type, bytes] : c.items) plat::AEPutPtr(&list, 0, Code(type), bytes.data(), plat::Size(bytes.size()));
      plat::AEPutParamDesc(e, keyAEData, &list);
      plat::AEDisposeDesc(&list);
    };
    DescHolder result;
    ASSERT_EQ(Run(kAESetData, fill, result.ptr()), 0);
    EXPECT_EQ(ScrapContents(), c.after);
  }
}

TEST_F(ClipboardTest, SetDataEventNeedsItsData) {
  Put(FourCC("TEXT"), "kept");
  DescHolder result;
  // The missing parameter has to be noticed before the clipboard is emptied, or "kept" would
  // already be lost.
  EXPECT_EQ(Run(kAESetData, [](AppleEvent*) {}, result.ptr()), -1701);
  EXPECT_EQ(clip->DataSize(FourCC("TEXT")), 4) << "a refused event leaves the clipboard alone";
}

TEST_F(ClipboardTest, IsTheApplicationsPropertyWithNoElements) {
  EXPECT_EQ(gClipboard, clip);
  EXPECT_EQ(clip->GetClassID(), FourCC("pcli"));
  EXPECT_EQ(clip->GetDefaultType(), FourCC("list"));
  EXPECT_EQ(clip->GetContainer(), static_cast<CAppleEventObject*>(app.get()));
  DescType form = 0;
  DescHolder key;
  // The clipboard describes itself as a property, so the key is its class code and not an index or
  // a name.
  clip->MakeSelfDescriptor(&form, key.ptr());
  EXPECT_EQ(form, FourCC("prop"));
  EXPECT_EQ(key.get().descriptorType, typeType);
  DescType keyType = 0;
  plat::AEGetDescData(key.ptr(), &keyType, sizeof keyType);
  EXPECT_EQ(keyType, FourCC("pcli"));
  DescHolder token;
  // Having no elements, it must refuse even a well-known class and form; the failure comes out as
  // -10008.
  EXPECT_EQ(CodeOf([&] { clip->AccessObject(FourCC("cobj"), nullptr, 0, FourCC("indx"), nullptr, token.ptr()); }),
            -10008);
  EXPECT_EQ(clip->GetBasedOn(kClassCClipboard), clip);
  EXPECT_EQ(clip->GetBasedOn(kClassCAppleEventObject), static_cast<CAppleEventObject*>(clip));
}

TEST_F(ClipboardTest, WithoutAWindowTheDirectorPartsChangeNothing) {
  clip->Toggle();
  clip->Suspend();
  clip->Resume();
  EXPECT_FALSE(clip->IsShown());
  EXPECT_EQ(clip->GetWindow(), nullptr);
  EXPECT_TRUE(clip->Close(false));
  EXPECT_TRUE(clip->Close(true));
  EXPECT_EQ(gClipboard, clip) << "closing never deletes the clipboard";
  EXPECT_TRUE(app->Quit()) << "a clipboard without a window never holds up quitting";
  // From here on clip points at a deleted object, so only the global may be looked at.
  app.reset();
  EXPECT_EQ(gClipboard, nullptr) << "the application deletes it with its other directors";
}

}  // namespace c_clipboard_test
