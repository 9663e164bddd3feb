// The to-do records: a to-do's stored form byte for byte and its older
// versions, the automatic to-do's fields and its unconfirmed stamp, the
// banner's little-endian colour, the clip forms, damaged records that fail
// with 7 and change nothing, and the texts the views show.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "platform/resources/Resources.h"
#include "quotes/records/CStickyQuote.h"
#include "store/objects/CObjectList.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "todo/records/CBanner.h"
#include "todo/records/CTodo.h"
#include "todo/records/TodoRecords.h"
#include "util/text/NumberText.h"

namespace c_todo_record_test {

using namespace objtest;

// Sets the stored bytes of to-dos, automatic to-dos and banners against byte strings put together
// by hand, then loads those strings back and reads the fields. Small helpers turn single values
// into stored pieces, Cat joins them, Stored gives a record's actual bytes and Reading opens a
// byte string as a stream of a chosen version. The fixture registers the record types, loads the
// resources and holds the clock at noon on 10 January 2008, so default dates can be stated
// exactly. The truncation tests load each shorter prefix of a good record and expect the target to
// keep its values.
LongDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return LongDateToSeconds(y, mo, d, h, mi, s);
}

// Eight bytes, highest first: 86400 is 0x15180 and gives 00 00 00 00 00 01 51 80. The value is
// made unsigned before the shift, so a negative time would shift in zeros and not copies of its
// sign.
Bytes Long64(LongDateTime v) {
  Bytes b;
  for (int shift = 56; shift >= 0; shift -= 8)
    b.push_back(static_cast<unsigned char>(static_cast<unsigned long long>(v) >> shift));
  return b;
}
// A plain number of two bytes has the same stored shape as a tag, so Tag serves for both.
Bytes Short(unsigned short v) { return Tag(v); }
Bytes Byte(unsigned char v) { return {v}; }
// The four-byte time of the layouts up to 73 tested here; from 78 on the payloads use Long64.
Bytes OldTime(LongDateTime v) { return Word(static_cast<unsigned long>(v)); }

// The record part of a to-do or automatic to-do in the current layout.
Bytes RecordPart(unsigned short tag) { return Cat({Tag(tag), Word(0), Hex("00 00"), Tag(tag)}); }
// In the layouts before 35: tag, old element id, stamp.
Bytes OldRecordPart(unsigned short tag) { return Cat({Tag(tag), Word(0), Word(0)}); }

CString ListText(short list, short index) { return GetIndCString(list, index); }

// A to-do with every field set.
std::unique_ptr<CTodo> FullTodo() {
  // The null file leaves the to-do outside any to-do file, which is enough for storing and
  // loading.
  auto todo = std::make_unique<CTodo>(nullptr);
  todo->SetStickyRect(Rect{10, 20, 110, 220});
  todo->SetNotes("Call Ann");
  todo->SetPriority(3);
  todo->SetDateDependant(1);
  todo->SetDone(0);
  todo->SetCreated(At(2008, 1, 2, 8));
  todo->SetAdvanceWarn(900);
  todo->SetDue(At(2045, 1, 7, 10));
  todo->SetType(6);
  todo->SetDuration(5400);
  // The arguments are interval, unit, value, kind, but the stored order is interval, value, unit,
  // kind; FullFields follows the stored one.
  todo->SetRecurring(2, kRecurWeeks, 1, 5);
  todo->SetNotifyEMailAddress("ann@example.com");
  // With true the time lands in the first of the two eight-byte times behind the address, and the
  // second stays 0.
  todo->SetNotified(At(2045, 1, 7, 9, 45), true);
  auto* file = new CFileHotLink;
  file->SetName("Ann Smith");
  todo->AddHotLink(file);
  auto* memo = new CMemoHotLink;
  memo->SetName("Last call");
  todo->AddHotLink(memo);
  return todo;
}

// The to-do's own fields (after the record part) as FullTodo writes them,
// with `links` the hot-link list's stored form.
Bytes FullFields(const Bytes& links) {
  // The rectangle is four shorts in the order top, left, bottom, right: 10, 20, 110, 220 become
  // 0A, 14, 6E, DC. The Byte(1) just before the links says that a list follows; an empty list has
  // a 0 there and no list bytes.
  return Cat({Hex("00 0A 00 14 00 6E 00 DC"), Z("Call Ann"), Byte(3), Byte(1), Byte(0), Long64(At(2008, 1, 2, 8)),
              Word(900), Long64(At(2045, 1, 7, 10)), Short(6), Word(5400), Short(2), Short(1), Byte(kRecurWeeks),
              Byte(5), Byte(1), links, Z("ann@example.com"), Long64(At(2045, 1, 7, 9, 45)), Long64(0), Byte(0)});
}

// Holds what the records need from outside themselves: registered types for loading by tag,
// resource strings for the type and period names, and a clock that does not move.
class TodoRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTodoRecords();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    SetDateTimeSource([] { return At(2008, 1, 10, 12); });
  }
  // The date source is shared by the whole program, so the fixed clock has to be taken out again
  // or it would reach into tests that run later.
  void TearDown() override { SetDateTimeSource({}); }
};

// Works in both directions: the to-do must store the expected bytes, and a blank to-do that loads
// them must store the same bytes again, so a field lost on either way shows up.
TEST_F(TodoRecordTest, AToDoStoresEveryFieldInTheCurrentLayout) {
  auto todo = FullTodo();
  // The list's bytes come from the list itself. This test therefore fixes where the list sits in
  // the record, not how the list is laid out inside.
  const Bytes links = Stored(*todo->GetHotLinks());
  const Bytes expected = Cat({RecordPart(kTagCTodo), FullFields(links)});
  EXPECT_EQ(ToHex(Stored(*todo)), ToHex(expected));

  CTodo back(nullptr);
  auto s = Reading(kStreamVersion, expected);
  back.LoadDB(s.get());
  EXPECT_EQ(ToHex(Stored(back)), ToHex(expected));
  ASSERT_EQ(back.CountHotLinks(), 2);
  // Items count from 1, so item 2 is the memo added last; its block tag shows that loading made an
  // object of the right class.
  EXPECT_EQ(std::string(back.GetHotLinks()->NthItem(2)->GetBlockStart() == kTagCMemoHotLink ? "memo" : "other"),
            "memo");
  EXPECT_EQ(static_cast<CDBEventObj*>(back.GetHotLinks()->NthItem(1))->GetContainerObject(), &back)
      << "the to-do contains its loaded links";
  short interval = 0;
  unsigned char unit = 0;
  short value = 0;
  unsigned char kind = 0;
  back.GetRecurring(&interval, &unit, &value, &kind);
  EXPECT_EQ(interval, 2);
  EXPECT_EQ(unit, kRecurWeeks);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(kind, 5);
}

// An empty list and no list at all are the same in the file. The second half gives the target a
// list first, to show that loading removes it.
TEST_F(TodoRecordTest, AnEmptyHotLinkListStoresFalseAndLoadsAsNone) {
  CTodo todo(nullptr);
  // Called only for its effect: it leaves the to-do with a list that has nothing in it.
  todo.GetHotLinks();
  const Bytes stored = Stored(todo);
  // After the recurrence: the Boolean false, then the notify address.
  const Bytes tail = Cat({Byte(0), Z(""), Long64(0), Long64(0), Byte(0)});
  ASSERT_GE(stored.size(), tail.size());
  // The size is cast to a signed type because it is subtracted from an iterator.
  EXPECT_EQ(ToHex(Bytes(stored.end() - long(tail.size()), stored.end())), ToHex(tail));
  CTodo back(nullptr);
  back.GetHotLinks();
  auto s = Reading(kStreamVersion, stored);
  back.LoadDB(s.get());
  EXPECT_EQ(back.HotLinksIfAny(), nullptr);
}

// Reads one small to-do in six layouts. The target starts with a recurrence interval of 7, so a 7
// after loading proves that the layout had no recurrence and LoadDB left the old value alone,
// while a 1 proves that it was read.
TEST_F(TodoRecordTest, OlderLayoutsAreRead) {
  const LongDateTime created = At(2003, 5, 1, 9);
  const LongDateTime due = At(2003, 5, 2, 10);
  const Bytes rect = Hex("00 01 00 02 00 03 00 04");
  const Bytes common = Cat({rect, Z("Old"), Byte(1), Byte(1), Byte(0)});
  struct Layout {
    // The version the stream is opened with; the payload bytes carry no version, so LoadDB picks
    // the layout from the stream.
    long version;
    Bytes payload;
    unsigned long duration;
    // 7 is the preset value that survives, 1 is the value in the payload.
    short interval;
    CString address;
    LongDateTime dueNotified;
  };
  // The rows differ step by step. 29 and 32 end with the type and a link count of two bytes. 33
  // adds the duration after the type, and the recurrence before the count. 73 has the current
  // record part and one extra long before the common fields. 78 widens both times to eight bytes.
  // 79 drops the extra long, shrinks the link count to a one-byte Boolean and appends the notify
  // address.
  const Layout layouts[] = {
      {29, Cat({OldRecordPart(73), common, OldTime(created), Word(60), OldTime(due), Short(1), Short(0)}), 0, 7, "", 0},
      {32, Cat({OldRecordPart(73), common, OldTime(created), Word(60), OldTime(due), Short(1), Short(0)}), 0, 7, "", 0},
      {33,
       Cat({OldRecordPart(73), common, OldTime(created), Word(60), OldTime(due), Short(1), Word(1800), Short(1),
            Short(0), Byte(1), Byte(0), Short(0)}),
       1800, 1, "", 0},
      {73,
       Cat({RecordPart(73), Word(99), common, OldTime(created), Word(60), OldTime(due), Short(1), Word(1800), Short(1),
            Short(0), Byte(1), Byte(0), Short(0)}),
       1800, 1, "", 0},
      {78,
       Cat({RecordPart(73), Word(99), common, Long64(created), Word(60), Long64(due), Short(1), Word(1800), Short(1),
            Short(0), Byte(1), Byte(0), Short(0)}),
       1800, 1, "", 0},
      {79,
       Cat({RecordPart(73), common, Long64(created), Word(60), Long64(due), Short(1), Word(1800), Short(1), Short(0),
            Byte(1), Byte(0), Byte(0), Z("a@b.c")}),
       1800, 1, "a@b.c", 0},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.version);
    CTodo todo(nullptr);
    // What the older layouts lack keeps the values it had.
    todo.SetRecurring(7, kRecurDays, 0, 0);
    todo.SetNotified(At(2008, 1, 1), false);
    auto s = Reading(layout.version, layout.payload);
    todo.LoadDB(s.get());
    // Values alone would not reveal a field left unread at the end; the bytes of the next record
    // would then be taken from the wrong place.
    EXPECT_FALSE(s->CanReadMore(1)) << "the whole record is read";
    EXPECT_EQ(std::string(static_cast<const char*>(todo.GetNotes())), "Old");
    EXPECT_EQ(todo.GetCreated(), created);
    EXPECT_EQ(todo.GetDue(), due);
    EXPECT_EQ(todo.GetAdvanceWarn(), 60u);
    EXPECT_EQ(todo.GetDuration(), layout.duration);
    EXPECT_EQ(todo.GetRule().interval, layout.interval);
    EXPECT_EQ(std::string(static_cast<const char*>(todo.GetNotifyEMailAddress())),
              std::string(static_cast<const char*>(layout.address)));
    // The rectangle was stored as 1, 2, 3, 4, and bottom is the third.
    EXPECT_EQ(todo.GetStickyRect().bottom, 3);
    // Both a count of 0 and a Boolean of 0 must leave the to-do without a list.
    EXPECT_EQ(todo.HotLinksIfAny(), nullptr);
  }
}

// Up to 78 the record holds a two-byte link count, here 1, and the list follows it directly.
TEST_F(TodoRecordTest, ALayoutWithAHotLinkCountReadsItsList) {
  CObjectList links(true, false, false, false);
  // The list makes its items through this function, which knows the kinds of link a to-do can
  // hold.
  links.SetMasterProc(MakeTodoHotLink);
  auto* memo = new CMemoHotLink;
  memo->SetName("Memo");
  links.Append(memo);
  // The list is stored in layout 78 as well, since the stream that reads it back is opened with 78
  // for the whole payload.
  const Bytes payload =
      Cat({RecordPart(73), Word(0), Hex("00 00 00 00 00 00 00 00"), Z(""), Byte(2), Byte(0), Byte(0), Long64(0),
           Word(0), Long64(0), Short(1), Word(0), Short(0), Short(0), Byte(0), Byte(0), Short(1), Stored(links, 78)});
  CTodo todo(nullptr);
  auto s = Reading(78, payload);
  todo.LoadDB(s.get());
  ASSERT_EQ(todo.CountHotLinks(), 1);
  // With empty notes the text is the link's name alone, with no line break before it.
  EXPECT_EQ(std::string(static_cast<const char*>(todo.GetDrawText())), "Memo");
}

TEST_F(TodoRecordTest, EveryCutFailsWithSevenAndChangesNothing) {
  auto full = FullTodo();
  const Bytes stored = Stored(*full);
  // Runs over every proper prefix, from no bytes at all to all but the last one. The full length
  // is left out because that load succeeds.
  for (std::size_t cut = 0; cut < stored.size(); ++cut) {
    SCOPED_TRACE(cut);
    CTodo todo(nullptr);
    todo.SetNotes("kept");
    todo.SetDue(At(2008, 2, 2));
    auto s = Reading(kStreamVersion, Bytes(stored.begin(), stored.begin() + long(cut)));
    EXPECT_EQ(FailureOf([&] { todo.LoadDB(s.get()); }), kFailEndOfData);
    // These must hold even when only the final byte is missing and notes, due time and links have
    // all been read. LoadDB may therefore take over the new values only after the last read has
    // succeeded; assigning while reading would break this.
    EXPECT_EQ(std::string(static_cast<const char*>(todo.GetNotes())), "kept");
    EXPECT_EQ(todo.GetDue(), At(2008, 2, 2));
    EXPECT_EQ(todo.HotLinksIfAny(), nullptr);
  }
}

TEST_F(TodoRecordTest, AnAutomaticToDoStoresItsCustomerAndReadsAnUnconfirmedStamp) {
  // The cast gives the null pointer a type, so the constructor that takes a CTodoDoc is the one
  // chosen.
  CTodoAuto todo(static_cast<CTodoDoc*>(nullptr));
  EXPECT_EQ(todo.GetDuration(), 0u);
  EXPECT_EQ(todo.GetCheckStamp(), kTodoNotConfirmed);
  todo.SetCheckStamp(5);
  FileRef ref{};
  // Names in a file reference are Pascal strings: the first byte is the length, here 3, and the
  // letters follow.
  ref.name[0] = 3;
  ref.name[1] = 'A';
  ref.name[2] = 'n';
  ref.name[3] = 'n';
  ref.parID = 42;
  todo.SetCustRef(&ref, 12);
  todo.SetPhoneNumbers("555 1234");
  todo.SetSalesPersonNum(3);
  // The reference is stored by the stream itself, so the test does not depend on the byte form of
  // a file reference.
  CDBStream refStream(kStreamVersion);
  refStream.StoreFileRef(&ref);
  const Bytes stored = Stored(todo);
  // The automatic to-do's own fields come last in the record: stamp, customer file, phone numbers,
  // customer number.
  const Bytes tail = Cat({Word(5), Payload(refStream), Z("555 1234"), Word(12)});
  ASSERT_GE(stored.size(), tail.size());
  EXPECT_EQ(ToHex(Bytes(stored.begin(), stored.begin() + 6)), ToHex(Cat({Tag(90), Word(0)})));
  EXPECT_EQ(ToHex(Bytes(stored.end() - long(tail.size()), stored.end())), ToHex(tail));

  // A stamp of 1 is a to-do no check confirmed yet: it loads.
  Bytes unconfirmed = stored;
  // The offset where the base to-do ends and the automatic to-do's own fields begin.
  const std::size_t stampAt = stored.size() - tail.size();
  // The stamp is four bytes, highest first, so 00 00 00 05 becomes 00 00 00 01 by changing the
  // byte at offset 3.
  unconfirmed[stampAt + 3] = 1;
  CTodoAuto back(static_cast<CTodoDoc*>(nullptr));
  auto s = Reading(kStreamVersion, unconfirmed);
  back.LoadDB(s.get());
  EXPECT_EQ(back.GetCheckStamp(), kTodoNotConfirmed);
  EXPECT_TRUE(back.IsOfCustomer(ref, 12));
  // Same file, other number: both must match for the to-do to belong to the customer.
  EXPECT_FALSE(back.IsOfCustomer(ref, 13));
  EXPECT_EQ(std::string(static_cast<const char*>(back.GetPhoneNumbers())), "555 1234");

  // A copy keeps the customer, stamp and salesperson but not the numbers.
  std::unique_ptr<CTodoAuto> copy(todo.Copy());
  EXPECT_TRUE(copy->IsOfCustomer(ref, 12));
  EXPECT_EQ(copy->GetCheckStamp(), 5u);
  EXPECT_EQ(copy->GetSalesPersonNum(), 3u);
  EXPECT_TRUE(copy->GetPhoneNumbers().IsEmpty());

  // Starts at the stamp, so the base fields are complete in each round and only the automatic
  // to-do's part is cut. Later cuts come after the stamp of 5 was read, yet the record must still
  // show the stamp it was made with.
  for (std::size_t cut = stampAt; cut < stored.size(); ++cut) {
    CTodoAuto cutTodo(static_cast<CTodoDoc*>(nullptr));
    auto c = Reading(kStreamVersion, Bytes(stored.begin(), stored.begin() + long(cut)));
    EXPECT_EQ(FailureOf([&] { cutTodo.LoadDB(c.get()); }), kFailEndOfData) << cut;
    EXPECT_EQ(cutTodo.GetCheckStamp(), kTodoNotConfirmed);
  }
}

TEST_F(TodoRecordTest, AClipReadsTheToDoAndItsSource) {
  auto todo = FullTodo();
  CDBStream s(kStreamVersion);
  todo->GetClipData(&s);
  FileRef ref{};
  ref.vName[0] = 3;
  ref.vName[1] = 'V';
  ref.vName[2] = 'o';
  ref.vName[3] = ':';
  ref.parID = 9;
  ref.name[0] = 1;
  ref.name[1] = 'T';
  // The source follows the to-do's own bytes, the file first and then the id, in the order
  // SetClipData reads them. The test adds it by hand because this to-do belongs to no file.
  s.StoreFileRef(&ref);
  s.StoreLong(4321);
  CTodoClip clip;
  auto r = Reading(kStreamVersion, Payload(s));
  clip.SetClipData(r.get());
  EXPECT_TRUE(clip.HasSource());
  EXPECT_EQ(clip.GetSourceID(), 4321);
  EXPECT_EQ(clip.GetSourceFile().parID, 9);
  EXPECT_EQ(clip.GetDue(), todo->GetDue());
  EXPECT_EQ(clip.CountHotLinks(), 2);

  // An automatic to-do's clip: its own fields are read and dropped.
  CTodoAuto autoTodo(static_cast<CTodoDoc*>(nullptr));
  autoTodo.SetNotes("auto");
  CDBStream a(kStreamVersion);
  autoTodo.GetClipData(&a);
  // The tag tells the clip which kind of to-do the bytes hold, so that it also reads past the
  // fields only an automatic to-do has.
  CTodoClip autoClip(kTagCTodoAuto);
  auto ra = Reading(kStreamVersion, Payload(a));
  autoClip.SetClipData(ra.get());
  // The bytes end with the to-do, and the clip takes that as having no source, not as a failure.
  EXPECT_FALSE(autoClip.HasSource());
  EXPECT_EQ(std::string(static_cast<const char*>(autoClip.GetNotes())), "auto");
}

TEST_F(TodoRecordTest, ABannerStoresItsColourLittleEndian) {
  CBanner banner(nullptr);
  // The clock stands at noon, so a new banner's start is cut back to midnight of the day.
  EXPECT_EQ(banner.GetStartDate(), At(2008, 1, 10));
  EXPECT_EQ(banner.GetEndDate(), banner.GetStartDate()) << "a new banner lasts one day";
  banner.SetName("Fair");
  banner.SetDuration(3 * 86400);
  banner.SetStartDate(At(2008, 3, 1));
  // The end date is the last day covered, not the day after: 1 March plus three days less one
  // gives 3 March.
  EXPECT_EQ(banner.GetEndDate(), At(2008, 3, 3));
  // The colour is the one a new banner has, as the test sets none. Each part is stored low byte
  // first: 50000 is 0xC350 and becomes 50 C3, 15000 is 0x3A98 and becomes 98 3A. The other numbers
  // keep the high byte first.
  const Bytes expected = Cat({Tag(105), Word(0), Hex("00 02"), Tag(105), Z("Fair"), Long64(At(2008, 3, 1)),
                              Word(3 * 86400), Hex("50 C3 98 3A 00 00")});
  EXPECT_EQ(ToHex(Stored(banner)), ToHex(expected));

  CBanner back(nullptr);
  auto s = Reading(kStreamVersion, expected);
  back.LoadDB(s.get());
  RGBColor colour{};
  back.GetColour(&colour);
  EXPECT_EQ(colour, (RGBColor{50000, 15000, 0}));
  EXPECT_EQ(back.GetStartDate(), At(2008, 3, 1));

  // Version 73 and older: a 4-byte start.
  const Bytes old = Cat({Tag(105), Word(0), Hex("00 02"), Tag(105), Z("Old"), OldTime(At(2003, 1, 1)),
                         Word(86400), Hex("01 00 02 00 03 00")});
  CBanner oldBanner(nullptr);
  auto o = Reading(73, old);
  oldBanner.LoadDB(o.get());
  oldBanner.GetColour(&colour);
  EXPECT_EQ(oldBanner.GetStartDate(), At(2003, 1, 1));
  EXPECT_EQ(colour, (RGBColor{1, 2, 3}));

  for (std::size_t cut = 0; cut < expected.size(); ++cut) {
    CBanner cutBanner(nullptr);
    auto c = Reading(kStreamVersion, Bytes(expected.begin(), expected.begin() + long(cut)));
    EXPECT_EQ(FailureOf([&] { cutBanner.LoadDB(c.get()); }), kFailEndOfData) << cut;
    // The stored duration is three days, so the one day of a new banner shows that a failed load
    // wrote nothing, even when the cut falls in the colour behind the duration.
    EXPECT_EQ(cutBanner.GetDuration(), 86400u) << cut;
  }

  // The clip: the banner, its file and its id.
  back.SetElementID(77);
  CDBStream clipStream(kStreamVersion);
  // Nothing is appended by the test here: the banner writes its own id into the clip data, and 77
  // must come back as the source id.
  back.GetClipData(&clipStream);
  CBannerClip clip;
  auto rc = Reading(kStreamVersion, Payload(clipStream));
  clip.SetClipData(rc.get());
  EXPECT_EQ(clip.GetSourceID(), 77);
  EXPECT_EQ(clip.GetStartDate(), At(2008, 3, 1));
}

TEST_F(TodoRecordTest, TextsOfAToDo) {
  CTodo todo(nullptr);
  auto* link = new CFileHotLink;
  link->SetName("Smith & Co");
  todo.AddHotLink(link);
  EXPECT_EQ(std::string(static_cast<const char*>(todo.GetTitle())), "Smith & Co") << "empty notes: the first link";
  todo.SetNotes("123456789012345678901234567890\rsecond line");
  // The first line has 30 characters, so the title is cut at 20 before the line break is reached.
  EXPECT_EQ(std::string(static_cast<const char*>(todo.GetTitle())), "12345678901234567890");
  // These are 24 letters of two bytes each. Counting bytes would end the title after 10 letters,
  // whereas 20 letters take 40 bytes.
  todo.SetNotes("äöüäöüäöüäöüäöüäöüäöüäöü");
  EXPECT_EQ(std::string(static_cast<const char*>(todo.GetTitle())), "äöüäöüäöüäöüäöüäöüäö")
      << "twenty characters, never part of one";
  EXPECT_EQ(std::string(static_cast<const char*>(todo.GetDrawText())),
            "äöüäöüäöüäöüäöüäöüäöüäöü\rSmith & Co");

  // The type is a set of bits: 6 is 2 + 4, the second and third bit, so names 2 and 3 appear with
  // a space between them. Type 1 is the first bit and name 1.
  todo.SetType(6);
  const std::string both = std::string(static_cast<const char*>(ListText(kTodoTypeNames, 2))) + " " +
                           static_cast<const char*>(ListText(kTodoTypeNames, 3));
  EXPECT_EQ(std::string(static_cast<const char*>(todo.GetTypeString())), both);
  todo.SetType(1);
  EXPECT_STREQ(todo.GetTypeString(), ListText(kTodoTypeNames, 1));

  // 90060 seconds are 86400 + 3600 + 60, one day, one hour and one minute, each with the name for
  // a single unit.
  const std::string expected = "1 " + std::string(static_cast<const char*>(ListText(kTodoPeriodNames, 3))) + " 1 " +
                               static_cast<const char*>(ListText(kTodoPeriodNames, 11)) + " 1 " +
                               static_cast<const char*>(ListText(kTodoPeriodNames, 13));
  EXPECT_EQ(std::string(static_cast<const char*>(GetDurationString(90060))), expected);
  EXPECT_TRUE(GetDurationString(0).IsEmpty());
  // Two days and two minutes use other entries, 7 and 14, for more than one, and the hours are
  // left out because there are none.
  EXPECT_EQ(std::string(static_cast<const char*>(GetDurationString(2 * 86400 + 120))),
            "2 " + std::string(static_cast<const char*>(ListText(kTodoPeriodNames, 7))) + " 2 " +
                static_cast<const char*>(ListText(kTodoPeriodNames, 14)));
}

TEST_F(TodoRecordTest, StickyQuotesAreSteppedThrough) {
  CTodo todo(nullptr);
  // The position is the place of the last quote found, counted from 1, and the next search starts
  // behind it; 0 starts at the front.
  long position = 0;
  EXPECT_EQ(todo.GetStickyQuote(&position), nullptr);
  auto* first = new CStickyQuote;
  auto* second = new CStickyQuote;
  todo.AddHotLink(first);
  todo.AddHotLink(new CFileHotLink);
  todo.AddHotLink(second);
  EXPECT_EQ(todo.GetStickyQuote(&position), first);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(todo.GetStickyQuote(&position), second);
  // The file link at place 2 is passed over, so the position goes from 1 to 3.
  EXPECT_EQ(position, 3);
  EXPECT_EQ(todo.GetStickyQuote(&position), nullptr);
  todo.RemoveHotLink(first);
  EXPECT_EQ(todo.CountHotLinks(), 2);
}

TEST_F(TodoRecordTest, AToDoOutsideAFileFailsWithSix) {
  CTodo todo(nullptr);
  EXPECT_EQ(FailureOf([&] { todo.GetToDoDoc(); }), kErrNotInTodoFile);
  CBanner banner(nullptr);
  EXPECT_EQ(FailureOf([&] { banner.GetToDoDoc(); }), kErrNotInTodoFile);
}


// Sending and delivering reach a to-do through its mail interface: the
// interface and the stored record are one object, copied whole.
TEST_F(TodoRecordTest, TheMailInterfaceIsTheToDoItself) {
  CTodoAuto todo(static_cast<CTodoDoc*>(nullptr));
  todo.SetNotes("Call back");
  todo.SetCheckStamp(40);
  // The remaining steps go through this base pointer, as mail code would, and look at the result
  // through the record.
  CTodoBase* mail = &todo;
  EXPECT_EQ(mail->TodoRecord(), static_cast<CDBObject*>(&todo));
  std::unique_ptr<CTodoBase> copy(mail->CopyTodo());
  // The copy was made knowing only the interface, so this cast succeeds only if CopyTodo builds
  // the object's real class.
  auto* record = dynamic_cast<CTodoAuto*>(copy->TodoRecord());
  ASSERT_NE(record, nullptr) << "an automatic to-do stays automatic";
  EXPECT_EQ(static_cast<CDBObject*>(record), copy->TodoRecord());
  EXPECT_STREQ(copy->GetNotes(), "Call back");
  EXPECT_EQ(record->GetCheckStamp(), 40u);
  copy->SetNotes("Sent");
  EXPECT_STREQ(record->GetNotes(), "Sent");
  // SetNotes alone does not mark the record as changed; a caller that wants the change noticed has
  // to call MarkChanged.
  EXPECT_FALSE(record->GetResState(kResStateChanged));
  copy->MarkChanged();
  EXPECT_TRUE(record->GetResState(kResStateChanged));
  EXPECT_STREQ(todo.GetNotes(), "Call back");
}

}  // namespace c_todo_record_test
