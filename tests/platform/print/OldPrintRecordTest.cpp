/*
 * Converts 120-byte old print records into print settings and a page format, and makes records
 * from those again. The records are built by hand as big-endian byte images, moved into a Handle
 * for the conversion and compared byte for byte on the way back. An unchanged layout has to return
 * the original bytes, while a changed one gets new geometry at 72 dots an inch. The tests dispose
 * of the handles and release the settings and formats that the calls give them.
 */
#include <array>
#include <cstring>

#include "PrintFixture.h"
#include "platform/memory/Memory.h"

namespace old_print_record_test {

using namespace plat;

using Bytes = std::array<UInt8, kOldPrintRecordSize>;

// Stores the high byte first. Going through UInt16 gives negative values their two's complement
// form: -36 becomes 0xFFDC, stored as FF DC.
void Put16(Bytes& b, std::size_t at, int v) {
  b[at] = UInt8(UInt16(v) >> 8);
  b[at + 1] = UInt8(v);
}
void PutRect(Bytes& b, std::size_t at, int top, int left, int bottom, int right) {
  Put16(b, at, top);
  Put16(b, at + 2, left);
  Put16(b, at + 4, bottom);
  Put16(b, at + 6, right);
}

// A record of a Letter page at `res` dots an inch, every byte we do not
// interpret filled with a pattern so that losing one shows.
Bytes LetterRecord(int res) {
  Bytes b;
  // The sum wraps past 0xFF at byte 96, but 120 bytes are fewer than 256 values, so no two bytes
  // match and a moved byte shows as well as a lost one.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = UInt8(0xA0 + i);
  const int margin = res / 2;
  // Multiplying before halving keeps the 7.5 inches exact. At 300 the page is 3000 by 2250 with a
  // margin of 150, so the paper runs from -150 to 3150 down and to 2400 across.
  const int pageBottom = 10 * res, pageRight = res * 15 / 2;
  Put16(b, 4, res);
  Put16(b, 6, res);
  PutRect(b, 8, 0, 0, pageBottom, pageRight);
  PutRect(b, 16, -margin, -margin, pageBottom + margin, pageRight + margin);
  Put16(b, 34, res);
  Put16(b, 36, res);
  PutRect(b, 38, 0, 0, pageBottom, pageRight);
  return b;
}

Handle ToHandle(const UInt8* bytes, std::size_t size) {
  Handle h = nullptr;
  PtrToHand(bytes, &h, Size(size));
  return h;
}

class OldPrintRecord : public printtest::PrintTest {
 protected:
  // Converts, then makes a record again; answers its bytes.
  Bytes RoundTrip(const Bytes& in, PMOrientation turn = 0) {
    Handle h = ToHandle(in.data(), in.size());
    PMPrintSettings s = nullptr;
    PMPageFormat f = nullptr;
    EXPECT_EQ(PMSessionConvertOldPrintRecord(session, h, &s, &f), noErr);
    // The record is gone before a new one is made, so whatever has to survive must be held by the
    // settings or the format.
    DisposeHandle(h);
    if (turn) PMSetOrientation(f, turn);
    Handle out = nullptr;
    EXPECT_EQ(PMSessionMakeOldPrintRecord(session, s, f, &out), noErr);
    Bytes b{};
    // A missing handle or one of the wrong size leaves the bytes zero, so the caller's comparison
    // fails instead of reading past the block.
    if (out && GetHandleSize(out) == Size(b.size())) std::memcpy(b.data(), *out, b.size());
    DisposeHandle(out);
    PMRelease(s);
    PMRelease(f);
    return b;
  }
};

TEST_F(OldPrintRecord, UnchangedPageSetupGivesTheSameBytes) {
  for (int res : {72, 300}) {
    const Bytes in = LetterRecord(res);
    EXPECT_EQ(RoundTrip(in), in) << res << " dpi";
  }
}

TEST_F(OldPrintRecord, ReadsThePageInPoints) {
  const Bytes in = LetterRecord(300);
  Handle h = ToHandle(in.data(), in.size());
  PMPrintSettings s = nullptr;
  PMPageFormat f = nullptr;
  ASSERT_EQ(PMSessionConvertOldPrintRecord(session, h, &s, &f), noErr);
  DisposeHandle(h);
  PMRect paper, page;
  PMGetAdjustedPaperRect(f, &paper);
  PMGetAdjustedPageRect(f, &page);
  // Record units become points by 72/300: 3000 gives 720, 2250 gives 540, and the margin of 150
  // gives 36.
  EXPECT_EQ(page, (PMRect{0, 0, 720, 540}));
  EXPECT_EQ(paper, (PMRect{-36, -36, 756, 576}));
  UInt32 last = 0;
  PMGetLastPage(s, &last);
  EXPECT_EQ(last, kPMPrintAllPages);  // settings start as the defaults
  PMRelease(s);
  PMRelease(f);
}

TEST_F(OldPrintRecord, ChangedLayoutRewritesOnlyTheGeometry) {
  const Bytes in = LetterRecord(300);
  const Bytes out = RoundTrip(in, kPMLandscape);
  // Starting from the same patterned record means every byte outside the resolutions and
  // rectangles must come through the change of layout untouched.
  const Bytes expected = [] {
    Bytes b = LetterRecord(300);
    // Landscape Letter at 72: a page 720 wide and 540 high in an 792 × 612 sheet.
    Put16(b, 4, 72);
    Put16(b, 6, 72);
    PutRect(b, 8, 0, 0, 540, 720);
    PutRect(b, 16, -36, -36, 576, 756);
    Put16(b, 34, 72);
    Put16(b, 36, 72);
    PutRect(b, 38, 0, 0, 540, 720);
    return b;
  }();
  EXPECT_EQ(out, expected);
}

TEST_F(OldPrintRecord, NewFormatMakesARecordAtSeventyTwo) {
  Handle out = nullptr;
  ASSERT_EQ(PMSessionMakeOldPrintRecord(session, settings, format, &out), noErr);
  ASSERT_EQ(GetHandleSize(out), Size(kOldPrintRecordSize));
  Bytes b;
  std::memcpy(b.data(), *out, b.size());
  DisposeHandle(out);
  // This format did not come from an old record, so there are no bytes to carry over and the rest
  // must be zero.
  Bytes expected{};
  Put16(expected, 4, 72);
  Put16(expected, 6, 72);
  PutRect(expected, 8, 0, 0, 720, 540);
  PutRect(expected, 16, -36, -36, 756, 576);
  Put16(expected, 34, 72);
  Put16(expected, 36, 72);
  PutRect(expected, 38, 0, 0, 720, 540);
  EXPECT_EQ(b, expected);
}

TEST_F(OldPrintRecord, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    std::size_t size;
    void (*damage)(Bytes&);
    OSStatus err;
  };
  // The sizes around 120 fail before the contents matter. In the last case the paper ends at 700
  // while the page still ends at 720.
  const Case cases[] = {
      {"short", 119, nullptr, paramErr},
      {"long", 121, nullptr, paramErr},
      {"no resolution", 120, [](Bytes& b) { Put16(b, 4, 0); }, kPMInvalidPageFormat},
      {"negative resolution", 120, [](Bytes& b) { Put16(b, 6, -72); }, kPMInvalidPageFormat},
      {"empty page", 120, [](Bytes& b) { PutRect(b, 8, 0, 0, 0, 540); }, kPMInvalidPageFormat},
      {"page beyond the paper", 120, [](Bytes& b) { PutRect(b, 16, -36, -36, 700, 576); }, kPMInvalidPageFormat},
  };
  for (const Case& c : cases) {
    std::vector<UInt8> bytes(c.size, 0);
    Bytes b = LetterRecord(72);
    if (c.damage) c.damage(b);
    std::memcpy(bytes.data(), b.data(), std::min(c.size, b.size()));
    Handle h = ToHandle(bytes.data(), bytes.size());
    // Both outputs start as non-null values, so finding nullptr afterwards shows that a refused
    // record clears them.
    PMPrintSettings s = reinterpret_cast<PMPrintSettings>(1);
    PMPageFormat f = reinterpret_cast<PMPageFormat>(1);
    EXPECT_EQ(PMSessionConvertOldPrintRecord(session, h, &s, &f), c.err) << c.what;
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(f, nullptr);
    DisposeHandle(h);
  }
}

}  // namespace old_print_record_test
