/*
 * Exercises the scrap, a clipboard of typed flavors, together with its link to the host's
 * clipboard, which is replaced by a small struct. Put, Get and Types wrap the scrap calls, while
 * the tests change or inspect the struct directly to play the other program. Text put into the
 * scrap is written to the host, and text changed there comes in on the next read. The scrap and
 * the installed host callbacks are global, so the fixture clears and restores them around a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard/Scrap.h"

namespace scrap_test {

using namespace plat;

// Another program's clipboard, as the host would show it.
struct HostStandIn {
  bool reachable = true;
  std::string text;
  // Counts writes from the scrap, which shows a needless write even when the text would come out
  // the same.
  int sets = 0;
};

class Scrap : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callbacks capture the fixture, so TearDown has to uninstall them before it is destroyed.
    // Returning false tells the scrap that the host could not be read.
    SetScrapHostClipboard({[this](std::string* t) {
                             if (!host.reachable) return false;
                             *t = host.text;
                             return true;
                           },
                           [this](std::string_view t) {
                             host.text = std::string(t);
                             ++host.sets;
                           }});
    ClearCurrentScrap();
    // Must come after the clearing, which can itself write to the host; otherwise a test would
    // start with a write already counted.
    host = {};
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
  }
  void TearDown() override {
    ClearCurrentScrap();
    SetScrapHostClipboard({});
  }

  OSStatus Put(OSType type, const std::string& bytes, ScrapFlavorFlags flags = kScrapFlavorMaskNone) {
    return PutScrapFlavor(scrap, type, flags, Size(bytes.size()), bytes.data());
  }
  // Asks for the size first and then reads into a buffer of just that length. For an absent type
  // the size is 0, so the result is empty and err holds the reason.
  std::string Get(OSType type, OSStatus* err = nullptr) {
    Size size = 0;
    OSStatus e = GetScrapFlavorSize(scrap, type, &size);
    std::string out(std::size_t(size), '\0');
    if (e == noErr) e = GetScrapFlavorData(scrap, type, &size, out.data());
    if (err) *err = e;
    out.resize(std::size_t(size));
    return out;
  }
  std::vector<OSType> Types() {
    UInt32 count = 0;
    EXPECT_EQ(GetScrapFlavorCount(scrap, &count), noErr);
    // The array is sized from the count, and the second call sets count to the entries it filled
    // in.
    std::vector<ScrapFlavorInfo> info(count);
    EXPECT_EQ(GetScrapFlavorInfoList(scrap, &count, info.data()), noErr);
    std::vector<OSType> types;
    for (UInt32 i = 0; i < count; ++i) types.push_back(info[i].flavorType);
    return types;
  }

  HostStandIn host;
  ScrapRef scrap = nullptr;
};

TEST_F(Scrap, EachTypeComesBackAsPut) {
  struct Case {
    OSType type;
    std::string bytes;
  };
  // The explicit length of 12 keeps the bytes after the leading zero, where a plain literal would
  // end at once. The empty PICT shows that a flavor without bytes is still present and reads with
  // noErr.
  const Case cases[] = {
      {FourCC("TEXT"), "Quote 1042 \xE2\x80\x94 3 items"},
      {FourCC("CatO"), std::string("\x00\x01\x00\x00\xFF record", 12)},
      {FourCC("PICT"), ""},
  };
  for (const Case& c : cases) ASSERT_EQ(Put(c.type, c.bytes), noErr);
  for (const Case& c : cases) {
    OSStatus err = -1;
    EXPECT_EQ(Get(c.type, &err), c.bytes) << FourCCString(c.type);
    EXPECT_EQ(err, noErr);
  }
}

// The second TEXT takes over the place of the first, so the order stays CatO, TEXT, PICT and no
// fourth entry appears.
TEST_F(Scrap, FlavorsKeepTheOrderPutAndARepeatReplacesInPlace) {
  Put(FourCC("CatO"), "catalogue");
  Put(FourCC("TEXT"), "first");
  Put(FourCC("PICT"), "picture");
  Put(FourCC("TEXT"), "second");
  EXPECT_EQ(Types(), (std::vector<OSType>{FourCC("CatO"), FourCC("TEXT"), FourCC("PICT")}));
  EXPECT_EQ(Get(FourCC("TEXT")), "second");

  // A short list gets the first entries only.
  ScrapFlavorInfo two[2];
  UInt32 count = 2;
  ASSERT_EQ(GetScrapFlavorInfoList(scrap, &count, two), noErr);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(two[1].flavorType, FourCC("TEXT"));
}

TEST_F(Scrap, AbsentTypesAnswerNoTypeAndNothing) {
  Put(FourCC("TEXT"), "text only");
  // Starts at 99 so that the zero below must have been written by the call. The two calls also
  // report absence with different codes, noTypeErr for the size and scrapFlavorNotFoundErr for the
  // data.
  Size size = 99;
  EXPECT_EQ(GetScrapFlavorSize(scrap, FourCC("PICT"), &size), noTypeErr);
  EXPECT_EQ(size, 0);
  char buffer[4] = {'x', 'x', 'x', 'x'};
  Size count = sizeof buffer;
  EXPECT_EQ(GetScrapFlavorData(scrap, FourCC("PICT"), &count, buffer), scrapFlavorNotFoundErr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(buffer[0], 'x');
}

TEST_F(Scrap, ClearingEmptiesAndCountsAChange) {
  Put(FourCC("TEXT"), "gone soon");
  Put(FourCC("PAdr"), "address");
  const UInt32 before = GetScrapChangeCount();
  ASSERT_EQ(ClearCurrentScrap(), noErr);
  EXPECT_TRUE(Types().empty());
  EXPECT_NE(GetScrapChangeCount(), before);
  OSStatus err = noErr;
  EXPECT_EQ(Get(FourCC("TEXT"), &err), "");
  EXPECT_EQ(err, noTypeErr);
  EXPECT_EQ(host.text, "") << "the host must not paste what was cleared here";
}

TEST_F(Scrap, ReadsCopyNoMoreThanTheBufferHolds) {
  Put(FourCC("TEXT"), "abcdef");
  char buffer[3] = {};
  // Goes in as the room available and comes out as the bytes copied: 3 of the 6, without an error.
  Size count = sizeof buffer;
  ASSERT_EQ(GetScrapFlavorData(scrap, FourCC("TEXT"), &count, buffer), noErr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(Scrap, BadArgumentsAreRefused) {
  const char data[] = "x";
  EXPECT_EQ(PutScrapFlavor(scrap, FourCC("TEXT"), 0, -1, data), paramErr);
  EXPECT_EQ(PutScrapFlavor(scrap, FourCC("TEXT"), 0, 4, nullptr), paramErr);
  EXPECT_EQ(PutScrapFlavor(nullptr, FourCC("TEXT"), 0, 1, data), paramErr);
  EXPECT_TRUE(Types().empty());
}

TEST_F(Scrap, TextIsMirroredToTheHostUnlessKeptHere) {
  Put(FourCC("TEXT"), "to the desktop");
  EXPECT_EQ(host.text, "to the desktop");
  // Taken after the first put, so the comparison below covers just the sender-only text and the
  // CatO flavor, neither of which may reach the host.
  const int sets = host.sets;
  Put(FourCC("TEXT"), "private", kScrapFlavorMaskSenderOnly);
  Put(FourCC("CatO"), "records");
  EXPECT_EQ(host.sets, sets);
  EXPECT_EQ(Get(FourCC("TEXT")), "private") << "the host's copy of our own text is not news";
  EXPECT_EQ(Types().size(), 2u);
}

TEST_F(Scrap, TextCopiedElsewhereArrivesOnTheNextRead) {
  Put(FourCC("TEXT"), "ours");
  Put(FourCC("CatO"), "records");
  const UInt32 before = GetScrapChangeCount();
  host.text = "copied in another program";
  // Text from elsewhere replaces the whole scrap, not only its TEXT flavor: the CatO records put
  // before it are gone.
  EXPECT_EQ(Types(), std::vector<OSType>{FourCC("TEXT")});
  EXPECT_EQ(Get(FourCC("TEXT")), "copied in another program");
  EXPECT_NE(GetScrapChangeCount(), before);

  // An unreachable host leaves the scrap as it is.
  Put(FourCC("CatO"), "records again");
  // With the foreign text already taken in and CatO put again, both flavors must survive a read
  // that fails.
  host.reachable = false;
  EXPECT_EQ(Types().size(), 2u);
}

}  // namespace scrap_test
