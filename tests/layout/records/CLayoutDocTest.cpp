// The layout document: the layout part with its blocks and print record,
// the printer made from the stored record, page setup, and dropped blocks.

#include "layout/records/CLayoutDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/documents/CPrinter.h"
#include "layout/records/CQuoteBlock.h"
#include "layout/records/CUserBlock.h"
#include "platform/dialogs/Alerts.h"
#include "platform/memory/Memory.h"
#include "platform/print/Printing.h"
#include "store/objects/CObjectList.h"
#include "tests/layout/records/LayoutTestSupport.h"
#include "ui/drag/CDragCats.h"
#include "util/services/StandardDialogService.h"
#include "util/text/ErrorText.h"

namespace layouttest {
namespace layout_doc_test {

// A printer that can open no print session: it answers no record.
class SessionlessPrinter : public CPrinter {
 public:
  explicit SessionlessPrinter(CPrintable* doc) : CPrinter(doc, nullptr) {}
  Handle GetOldPrintRecord() override { return nullptr; }
  bool OpenPrintMgr(bool) override { return false; }
};

class TestLayoutDoc : public CLayoutDoc {
 public:
  TestLayoutDoc() : CLayoutDoc(kPageLayoutTitle, FourCC("QtLt")) {}
  CPrinter* NewPrinter(Handle record) override {
    if (!sessions) {
      plat::DisposeHandle(record);
      return new SessionlessPrinter(this);
    }
    return CLayoutDoc::NewPrinter(record);
  }
  CPrinter*& Printer() { return printer; }
  CPane* MainPane() { return mainPane; }
  // The document's record (taken over), and a printer on it.
  void TakeRecord(Handle record) {
    plat::DisposeHandle(printRecord);
    printRecord = record;
    RenewPrinter();
  }
  bool sessions = true;
};

class AlertLog : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override {
    shown.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
  }
  void AlertDialogString(short, short) override {}
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  std::vector<std::string> shown;
};

// The platform's own record of the default page, with marks in the bytes
// no field of ours reads: the port and feed bytes and everything from 52.
Bytes RecordBytes() {
  CPrinter printer(nullptr, nullptr);
  Handle made = printer.GetOldPrintRecord();
  Bytes r(*made, *made + 120);
  r[30] = 0xA5;
  r[31] = 0x5A;
  for (std::size_t i = 52; i < r.size(); ++i) r[i] = (unsigned char)(i * 7 + 3);
  return r;
}

Handle HandleOf(const Bytes& b) {
  Handle h = plat::NewHandle(long(b.size()));
  std::memcpy(*h, b.data(), b.size());
  return h;
}

class LayoutDocTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    SetStandardDialogService(&alerts);
    plat::ClearPrintScript();
  }
  void TearDown() override {
    plat::ClearPrintScript();
    SetStandardDialogService(nullptr);
    LayoutTest::TearDown();
  }
  AlertLog alerts;
};

// The layout part of a page holding the factory's preset block (id 7) and
// a new entry table, then a record of the default Letter page at 72 dots
// an inch with marks in the port and feed bytes (30, 31) and everything
// from 52, which no field of ours reads.
#define HELVETICA "48 65 6C 76 65 74 69 63 61 00"
const Bytes kLayoutPartForm = Hex(
    "00 43"
    // the preset block: tag, place, size, margins, type, border, attributes, id
    "00 45  00 00 00 14 00 00 00 1E 00 64 00 10  00 00 00 00 00 00 00 00"
    "00 02 00 00 00 00 00 00 00 00 00 0E 00 00 00 07"
    // reference 256/1, line 0, size 12, no reserved text, the font, left,
    // plain, no custom text, picture flag 1, no picture
    "01 00 00 00 00 01  00 00  00 0C  00 " HELVETICA "00 00  00  00  01  00 00 00 00"
    // the entry table's block part
    "00 46  00 00 00 32 00 00 00 05 01 2C 00 64  00 00 00 00 00 00 00 00"
    "00 04 00 00 00 00 00 00 00 00 18 0E 00 00 00 64"
    // no titles, positions, totals column 3, heights
    "00  00 00 00 32 00 00 00 32 00 00 00 32  00 03  00 64 00 64 00 64"
    // each definition: width, content, font, size, style, alignment code,
    // border width and flags, margins; its text; its font's name
    "00 00 00 00 00 15 00 09 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 0
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 1
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 2
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 3
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 4
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 5
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 6
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 7
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 8
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 9
    "00 00 00 00 00 15 00 0C 00 01 00 00 00 02 00 01 00 00 00 02 00 00 00 00 00 00 00 00  00 " HELVETICA  // 10
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 11
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 12
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 13
    "00 00 00 00 00 15 00 0C 00 01 00 00 00 02 00 01 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 14
    "00 0A 00 00 00 15 00 0C 00 01 00 00 00 02 00 01 00 00 00 02 00 00 00 00 00 00 00 00  00 " HELVETICA  // 15
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 16
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 17
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 18
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 19
    "00 00 00 00 00 15 00 0C 00 01 00 00 00 02 00 01 00 00 00 02 00 00 00 00 00 00 00 00  00 " HELVETICA  // 20
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 21
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 22
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 23
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 24
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 25
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 26
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 27
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 28
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 29
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 30
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 31
    "00 0A 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 32
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 33
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 34
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 35
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 36
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 37
    "00 64 00 02 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 38
    "00 64 00 05 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 39
    "00 64 00 0B 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 40
    "00 64 00 0E 00 15 00 0C 00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 41
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 42
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 43
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 44
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 45
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 46
    "00 00 00 00 00 15 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  00 " HELVETICA  // 47
    "00 00"
    // the record
    "00 00 00 78"
    "00 00 00 00 00 48 00 48 00 00 00 00 02 D0 02 1C FF DC FF DC"
    "02 F4 02 40 00 00 00 00 00 00 A5 5A 00 00 00 48 00 48 00 00"
    "00 00 02 D0 02 1C 00 00 00 00 00 00 6F 76 7D 84 8B 92 99 A0"
    "A7 AE B5 BC C3 CA D1 D8 DF E6 ED F4 FB 02 09 10 17 1E 25 2C"
    "33 3A 41 48 4F 56 5D 64 6B 72 79 80 87 8E 95 9C A3 AA B1 B8"
    "BF C6 CD D4 DB E2 E9 F0 F7 FE 05 0C 13 1A 21 28 2F 36 3D 44");
#undef HELVETICA

// The layout part holding the factory's preset block (id 7) and a new
// table, then `record`.
Bytes LayoutPart(const Bytes& record) {
  CUserBlock user(30, 20);
  user.SetBlockID(7);
  CQuoteBlock table(5, 50);
  return Cat({Hex("00 43"), Stored(user), Stored(table), Hex("00 00"), Word(record.size()), record});
}

TEST_F(LayoutDocTest, TheLayoutPartKeepsItsBlocksAndTheRecordsBytes) {
  EXPECT_EQ(ToHex(LayoutPart(RecordBytes())), ToHex(kLayoutPartForm));
  {
    TestLayoutDoc doc;
    EXPECT_EQ(gDefLayoutFont, 21) << "the system has the sans serif family";
    auto user = std::make_unique<CUserBlock>(30, 20);
    user->SetBlockID(7);
    doc.GetLayout()->Append(user.release());
    doc.GetLayout()->Append(new CQuoteBlock(5, 50));
    doc.TakeRecord(HandleOf(RecordBytes()));
    EXPECT_EQ(ToHex(Stored(doc)), ToHex(kLayoutPartForm));
  }
  TestLayoutDoc doc;
  auto s = Reading(kStreamVersion, kLayoutPartForm);
  doc.LoadDB(s.get());
  ASSERT_EQ(doc.GetLayout()->GetNumItems(), 2);
  EXPECT_NE(dynamic_cast<CUserBlock*>(doc.GetLayout()->NthItem(1)), nullptr);
  EXPECT_NE(dynamic_cast<CQuoteBlock*>(doc.GetLayout()->NthItem(2)), nullptr);
  EXPECT_EQ(ToHex(Stored(doc)), ToHex(kLayoutPartForm));
  // Also through a printer that answers no record of its own.
  doc.sessions = false;
  doc.MakePrinter();
  EXPECT_EQ(ToHex(Stored(doc)), ToHex(kLayoutPartForm));
}

// The record at the end of a stored layout part, in hex, so that a
// difference shows in the bytes that matter.
std::string RecordTail(const Bytes& part) {
  return part.size() < 120 ? "(none)" : ToHex(Bytes(part.end() - 120, part.end()));
}

// A record of a landscape page at 300 dots an inch, marked like
// RecordBytes(): not the page a new printer starts with.
Bytes LandscapeRecordBytes() {
  Bytes r = RecordBytes();
  auto put = [&](std::size_t at, int v) {
    r[at] = (unsigned char)((unsigned)v >> 8);
    r[at + 1] = (unsigned char)v;
  };
  auto rect = [&](std::size_t at, int top, int left, int bottom, int right) {
    put(at, top);
    put(at + 2, left);
    put(at + 4, bottom);
    put(at + 6, right);
  };
  for (std::size_t at : {4u, 6u, 34u, 36u}) put(at, 300);
  rect(8, 0, 0, 2250, 3000);
  rect(16, -150, -150, 2400, 3150);
  rect(38, 0, 0, 2250, 3000);
  return r;
}

// The document is printable from its making, so a live printer stands
// before anything is loaded; storing straight after loading must still
// give the file's record back, and a printer made later works on it.
TEST_F(LayoutDocTest, StoringRightAfterLoadingWithALivePrinterGivesTheRecordBack) {
  struct Case {
    const char* what;
    Bytes record;
    Rect page;  // the page the printer then works on
  };
  const Case cases[] = {
      {"the default page", RecordBytes(), {0, 0, 720, 540}},
      {"landscape at 300 dpi", LandscapeRecordBytes(), {0, 0, 540, 720}},
  };
  for (const Case& c : cases) {
    TestLayoutDoc doc;
    ASSERT_NE(doc.Printer(), nullptr) << c.what;
    const Bytes part = LayoutPart(c.record);
    auto s = Reading(kStreamVersion, part);
    doc.LoadDB(s.get());
    const Bytes stored = Stored(doc);
    EXPECT_EQ(RecordTail(stored), RecordTail(part)) << c.what;
    EXPECT_TRUE(stored == part) << c.what;
    Rect paper{}, page{};
    short hRes = 0, vRes = 0;
    doc.Printer()->GetPageInfo(&paper, &page, &hRes, &vRes);
    EXPECT_EQ(page, c.page) << c.what;
    // Loading twice (a revert) leaves the second file's record.
    auto again = Reading(kStreamVersion, LayoutPart(RecordBytes()));
    doc.LoadDB(again.get());
    EXPECT_EQ(RecordTail(Stored(doc)), RecordTail(LayoutPart(RecordBytes()))) << c.what;
  }
}

// A record whose page the platform cannot read still opens the layout;
// the document prints on the default page and stores the record as it
// came, until the user accepts a page setup.
TEST_F(LayoutDocTest, ARecordThePlatformCannotReadIsKeptUntilAPageSetup) {
  Bytes unreadable = RecordBytes();
  unreadable[4] = unreadable[5] = 0;  // no vertical resolution
  TestLayoutDoc doc;
  const Bytes part = LayoutPart(unreadable);
  auto s = Reading(kStreamVersion, part);
  doc.LoadDB(s.get());
  ASSERT_NE(doc.Printer(), nullptr);
  EXPECT_EQ(RecordTail(Stored(doc)), RecordTail(part));
  EXPECT_NE(doc.NeedPrinter(), nullptr);
  EXPECT_EQ(RecordTail(Stored(doc)), RecordTail(part));

  plat::ScriptPageSetupDialog(plat::PageSetupAnswer{false});
  doc.DoCommand(cmdPageSetup);
  EXPECT_EQ(RecordTail(Stored(doc)), RecordTail(part)) << "a cancelled page setup keeps it";
  plat::ScriptPageSetupDialog(plat::PageSetupAnswer{});
  doc.DoCommand(cmdPageSetup);
  const Bytes after(*doc.GetMacTPrint(), *doc.GetMacTPrint() + 120);
  EXPECT_EQ((after[4] << 8) | after[5], 72) << "the accepted page replaces it";
  EXPECT_EQ(RecordTail(Stored(doc)), ToHex(after));
}

TEST_F(LayoutDocTest, AnUnknownBlockTagOrABadRecordLengthFailsTheLoad) {
  TestLayoutDoc doc;
  auto unknown = Reading(kStreamVersion, Hex("00 43 00 47 00 00 00 00 00 00"));
  EXPECT_EQ(FailureOf([&] { doc.LoadDB(unknown.get()); }), 9);
  auto shortRecord = Reading(kStreamVersion, Cat({Hex("00 43 00 00"), Word(3), Hex("01 02 03")}));
  EXPECT_EQ(FailureOf([&] { doc.LoadDB(shortRecord.get()); }), kFailEndOfData);
  const Bytes part = LayoutPart(RecordBytes());
  for (std::size_t cut = 0; cut < part.size(); ++cut) {
    TestLayoutDoc fresh;
    auto s = Reading(kStreamVersion, Bytes(part.begin(), part.begin() + long(cut)));
    EXPECT_EQ(FailureOf([&] { fresh.LoadDB(s.get()); }), kFailEndOfData) << cut;
  }
}

TEST_F(LayoutDocTest, WithoutARecordTheNextPrinterStoresItsOwn) {
  TestLayoutDoc doc;
  auto s = Reading(kStreamVersion, Hex("00 43 00 00 00 00 00 00"));
  doc.LoadDB(s.get());
  EXPECT_EQ(doc.GetMacTPrint(), nullptr);
  doc.MakePrinter();
  ASSERT_NE(doc.GetMacTPrint(), nullptr);
  EXPECT_EQ(plat::GetHandleSize(doc.GetMacTPrint()), 120);
}

TEST_F(LayoutDocTest, StoringWithoutAPrintSessionKeepsTheRecordTheLayoutHolds) {
  TestLayoutDoc doc;
  const Bytes part = LayoutPart(RecordBytes());
  auto s = Reading(kStreamVersion, part);
  doc.LoadDB(s.get());
  doc.sessions = false;
  doc.MakePrinter();
  EXPECT_EQ(ToHex(Stored(doc)), ToHex(part));
}

TEST_F(LayoutDocTest, NeedingAPrinterWithoutASessionSaysSoAndCancelsQuietly) {
  TestLayoutDoc doc;
  doc.sessions = false;
  plat::ClearAlertsShown();
  EXPECT_EQ(FailureOf([&] { doc.NeedPrinter(); }), kFailCancelled);
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], plat::IndString(kGeneralAlertsList, kNoPrintSessionMessage));

  TestLayoutDoc fine;
  EXPECT_NE(fine.NeedPrinter(), nullptr);
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
}

TEST_F(LayoutDocTest, PageSetupStoresTheNewPageOnlyWhenAccepted) {
  TestLayoutDoc doc;
  doc.MakePrinter();
  const Bytes before(*doc.GetMacTPrint(), *doc.GetMacTPrint() + 120);
  plat::ScriptPageSetupDialog(plat::PageSetupAnswer{false});
  doc.DoCommand(cmdPageSetup);
  EXPECT_FALSE(doc.GetChanged());
  EXPECT_EQ(ToHex(Bytes(*doc.GetMacTPrint(), *doc.GetMacTPrint() + 120)), ToHex(before));

  plat::PageSetupAnswer landscape;
  landscape.orientation = plat::kPMLandscape;
  plat::ScriptPageSetupDialog(landscape);
  doc.DoCommand(cmdPageSetup);
  EXPECT_TRUE(doc.GetChanged());
  const Bytes after(*doc.GetMacTPrint(), *doc.GetMacTPrint() + 120);
  EXPECT_NE(ToHex(after), ToHex(before));
  // The page rectangle (offset 8) is now wider than high.
  const int height = (after[12] << 8 | after[13]) - (after[8] << 8 | after[9]);
  const int width = (after[14] << 8 | after[15]) - (after[10] << 8 | after[11]);
  EXPECT_GT(width, height);
}

TEST_F(LayoutDocTest, StoringFromAnEditorTakesThePlacesOfItsPageKind) {
  CWindow* window = PlainWindow();
  TestLayoutDoc doc;
  auto s = Reading(kStreamVersion, LayoutPart(RecordBytes()));
  doc.LoadDB(s.get());
  auto* table = static_cast<CQuoteBlock*>(doc.GetLayout()->NthItem(2));
  table->CreatePane(window, window);
  table->GetPane()->Place(5, 80, false);
  auto* user = static_cast<CUserBlock*>(doc.GetLayout()->NthItem(1));
  user->CreatePane(window, window);
  user->GetPane()->Place(60, 25, false);

  // Without an editor the blocks keep their own values.
  (void)Stored(doc);
  EXPECT_EQ(user->GetSizeAttr(kSizeH), 30);
  EXPECT_EQ(table->GetSizeAttr(kSizeMiddleV), 50);

  auto* editorPane = new CPane(window, window, 400, 400, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  doc.SetMainPane(editorPane);
  services.editorPane = editorPane;
  services.editor.pageAttr = kBlockMiddlePages;
  (void)Stored(doc);
  EXPECT_EQ(user->GetSizeAttr(kSizeH), 60);
  EXPECT_EQ(table->GetSizeAttr(kSizeMiddleV), 80);
  EXPECT_EQ(table->GetSizeAttr(kSizeFirstV), 50);
  doc.SetMainPane(nullptr);
}

class BlockDrag : public CDragCats {};

TEST_F(LayoutDocTest, OnlyBlocksDroppedOnTheMainPaneAreTakenAndTheEditorInstallsThem) {
  CWindow* window = PlainWindow();
  TestLayoutDoc doc;
  BlockDrag blocks;
  blocks.AddClipType(kClipTypeBlocks);
  BlockDrag other;
  other.AddClipType(FourCC("TEXT"));
  EXPECT_FALSE(doc.DragIsValid(Point{20, 20}, &blocks)) << "no main pane";

  auto* editorPane = new CPane(window, window, 200, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  doc.SetMainPane(editorPane);
  services.editorPane = editorPane;
  EXPECT_TRUE(doc.DragIsValid(Point{20, 20}, &blocks));
  EXPECT_FALSE(doc.DragIsValid(Point{300, 20}, &blocks));
  EXPECT_FALSE(doc.DragIsValid(Point{20, 20}, &other));

  CUserBlock first(1, 1), second(2, 2);
  CDBStream clip(kStreamVersion);
  first.StoreDB(&clip);
  second.StoreDB(&clip);
  doc.InstallClones(&clip, Point{20, 20}, 1L);
  ASSERT_FALSE(services.editor.calls.empty());
  EXPECT_EQ(services.editor.calls[0], "unhilite");
  EXPECT_EQ(services.editor.calls, (std::vector<std::string>{"unhilite", "install 69", "install 69"}));
  EXPECT_EQ(services.editor.installed.size(), 2u);
  EXPECT_TRUE(doc.GetChanged());
  doc.SetMainPane(nullptr);
}

}  // namespace layout_doc_test
}  // namespace layouttest
