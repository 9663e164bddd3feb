/*
 * Checks that an Apple event keeps attributes and parameters apart, coerces them on reading and
 * remembers which parameters were read. The fixture creates one "core"/"getd" event addressed to
 * the current process and disposes of it after the test. Order matters in the last test, because
 * reading a parameter changes what the missed keyword attribute answers next.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/appleevents/AppleEvent.h"
#include "platform/appleevents/Processes.h"

namespace apple_event_test {

using namespace plat;

class AppleEventTest : public ::testing::Test {
 protected:
  // The event keeps its own copy of the address, so the descriptor is disposed as soon as the
  // event exists. ASSERT_EQ stops the test when creation fails.
  void SetUp() override {
    ProcessSerialNumber self{0, kCurrentProcess};
    AEDesc addr;
    AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &addr);
    ASSERT_EQ(AECreateAppleEvent(FourCC("core"), FourCC("getd"), &addr, kAutoGenerateReturnID, kAnyTransactionID,
                                 &event),
              noErr);
    AEDisposeDesc(&addr);
  }
  void TearDown() override { AEDisposeDesc(&event); }

  AppleEvent event;
};

TEST_F(AppleEventTest, AttributesHoldClassIdAddressAndIds) {
  OSType cls = 0, id = 0;
  Size size = 0;
  ASSERT_EQ(AEGetAttributePtr(&event, keyEventClassAttr, typeType, nullptr, &cls, 4, &size), noErr);
  EXPECT_EQ(size, 4);
  ASSERT_EQ(AEGetAttributePtr(&event, keyEventIDAttr, typeType, nullptr, &id, 4, &size), noErr);
  EXPECT_EQ(cls, FourCC("core"));
  EXPECT_EQ(id, FourCC("getd"));

  AEDesc addr;
  ASSERT_EQ(AEGetAttributeDesc(&event, keyAddressAttr, typeWildCard, &addr), noErr);
  EXPECT_EQ(addr.descriptorType, typeProcessSerialNumber);
  AEDisposeDesc(&addr);

  // Both events ask for a generated return id, so only their being different can be checked, not a
  // particular value.
  SInt32 first = 0, second = 0;
  AppleEvent other;
  AECreateAppleEvent(FourCC("core"), FourCC("getd"), nullptr, kAutoGenerateReturnID, kAnyTransactionID, &other);
  AEGetAttributePtr(&event, keyReturnIDAttr, typeSInt32, nullptr, &first, 4, nullptr);
  AEGetAttributePtr(&other, keyReturnIDAttr, typeSInt32, nullptr, &second, 4, nullptr);
  EXPECT_NE(first, second);  // generated ids tell replies apart
  AEDisposeDesc(&other);

  SInt32 level = 0;
  EXPECT_EQ(AEGetAttributePtr(&event, keyInteractLevelAttr, typeSInt32, nullptr, &level, 4, nullptr),
            errAEDescNotFound);  // only a send sets it
}

TEST_F(AppleEventTest, ParametersCoerceAndReportTheirFullSize) {
  ASSERT_EQ(AEPutParamPtr(&event, keyDirectObject, typeChar, "12345", 5), noErr);
  const OSType textType = typeChar;
  ASSERT_EQ(AEPutParamPtr(&event, FourCC("rtyp"), typeType, &textType, 4), noErr);

  SInt32 number = 0;
  DescType type = 0;
  Size size = 0;
  // The five characters are coerced to a 4-byte integer, and the size reported is that of the
  // coerced value, 4 and not 5.
  ASSERT_EQ(AEGetParamPtr(&event, keyDirectObject, typeSInt32, &type, &number, sizeof number, &size), noErr);
  EXPECT_EQ(type, typeSInt32);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(number, 12345);

  // Asked for in its own type into a 4-byte field: 4 bytes are copied, the full size tells the caller it was 5.
  char buf[8] = {};
  ASSERT_EQ(AEGetParamPtr(&event, keyDirectObject, typeWildCard, &type, buf, 4, &size), noErr);
  EXPECT_EQ(type, typeChar);
  EXPECT_EQ(size, 5);
  // The buffer starts zeroed and only four of its eight bytes are written, so the fifth ends the
  // string.
  EXPECT_EQ(std::string(buf), "1234");

  AEDesc desc;
  // The two failures are told apart: "kocl" was never put, while "rtyp" is present but cannot
  // become a rectangle. Either way the result stays a null descriptor with nothing to dispose.
  EXPECT_EQ(AEGetParamDesc(&event, FourCC("kocl"), typeType, &desc), errAEDescNotFound);
  EXPECT_EQ(AEGetParamDesc(&event, FourCC("rtyp"), typeQDRectangle, &desc), errAECoercionFail);
  EXPECT_EQ(desc.descriptorType, typeNull);

  AEDesc text;
  AECreateDesc(typeChar, "x", 1, &text);
  // A plain text descriptor is no event, so both putting and getting a parameter must refuse it.
  EXPECT_EQ(AEPutParamDesc(&text, keyDirectObject, &text), errAENotAppleEvent);
  EXPECT_EQ(AEGetParamDesc(&text, keyDirectObject, typeWildCard, &desc), errAENotAppleEvent);
  AEDisposeDesc(&text);
}

TEST_F(AppleEventTest, MissedKeywordIsTheFirstRequiredParameterNotRead) {
  AEPutParamPtr(&event, keyDirectObject, typeChar, "a", 1);
  const OSType window = FourCC("cwin"), text = typeChar, rtyp = FourCC("rtyp");
  AEPutParamPtr(&event, FourCC("kocl"), typeType, &window, 4);
  AEPutParamPtr(&event, rtyp, typeType, &text, 4);
  // Lists the keywords the handler may ignore. "rtyp" is named here and never read, yet it must
  // not be reported as missed.
  AEDesc optional;
  AECreateList(nullptr, 0, false, &optional);
  AEPutPtr(&optional, 0, typeKeyword, &rtyp, 4);
  ASSERT_EQ(AEPutAttributeDesc(&event, keyOptionalKeywordAttr, &optional), noErr);
  AEDisposeDesc(&optional);

  // Asks again at each call, since the answer moves on as parameters are read: first the direct
  // object, then "kocl", then errAEDescNotFound once nothing required is left.
  auto missed = [this](AEKeyword* key) {
    DescType type = 0;
    Size size = 0;
    return AEGetAttributePtr(&event, keyMissedKeywordAttr, typeWildCard, &type, key, 4, &size);
  };
  AEKeyword key = 0;
  ASSERT_EQ(missed(&key), noErr);
  EXPECT_EQ(key, keyDirectObject);

  AEDesc d;
  ASSERT_EQ(AEGetParamDesc(&event, keyDirectObject, typeWildCard, &d), noErr);
  AEDisposeDesc(&d);
  ASSERT_EQ(missed(&key), noErr);
  EXPECT_EQ(key, FourCC("kocl"));

  // A read whose coercion fails still counts as read: the handler did look.
  EXPECT_EQ(AEGetParamDesc(&event, FourCC("kocl"), typeQDPoint, &d), errAECoercionFail);
  EXPECT_EQ(missed(&key), errAEDescNotFound);  // "rtyp" is optional

  // A duplicate starts afresh.
  AppleEvent copy;
  // The original has no missed keyword by now. The copy reports the direct object again, so the
  // record of what was read is not carried over with the data.
  AEDuplicateDesc(&event, &copy);
  ASSERT_EQ(AEGetAttributePtr(&copy, keyMissedKeywordAttr, typeWildCard, nullptr, &key, 4, nullptr), noErr);
  EXPECT_EQ(key, keyDirectObject);
  AEDisposeDesc(&copy);
}

}  // namespace apple_event_test
