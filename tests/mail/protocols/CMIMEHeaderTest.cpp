// Header fields and headers: parsing received headers, building outgoing
// ones safely, parameters, and dates in the zones a test process sets.

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/CException.h"
#include "framework/core/Toolbox.h"
#include "mail/protocols/CMIMEHeader.h"

namespace {

// Checks header parsing and building against literal texts. Received sources go into a header
// object and are queried by name or number; outgoing headers are filled field by field, written
// out and compared byte for byte. The date tests run the same calls under several time zones, and
// since the zone is state of the whole process, each pass sets it before the header does any date
// work and restores it afterwards. Library strings are turned into standard ones by their stored
// length, so a comparison covers the complete value.
std::string Txt(const CString& s) { return std::string(static_cast<const char*>(s), std::size_t(s.length())); }

// Sets the process's zone for one test and puts the old one back.
class Zone {
 public:
  explicit Zone(const char* zone) {
    // The old value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable changes. The flag keeps "not set" apart from "set to nothing".
    if (const char* old = std::getenv("TZ")) saved = old, had = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~Zone() {
    // A variable that was unset has to be removed again: an empty TZ selects UTC instead of the
    // system's zone.
    if (had)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps the zone it read earlier, so it is told to read the restored value.
    tzset();
  }

 private:
  std::string saved;
  bool had = false;
};

// The field is dereferenced unchecked, and a lookup by name gives null for a missing field, so use
// this just for fields known to be there.
std::string Value(CMIMEHeader& h, const char* name) { return Txt(h.GetField(name)->GetValue()); }

TEST(MIMEHeader, AReceivedHeaderIsReadToItsEmptyLineWithFoldedLinesKept) {
  // The From line ends in a bare LF and the empty line in CRLF, so mixed line ends are covered.
  // The last line looks like a field but comes after the empty line and must not be counted.
  CMIMEHeader header("Subject: Hello\r\n\tworld\r\nFrom: a@b.test\n\r\nbody: not a field\r\n");
  ASSERT_EQ(header.GetFieldCount(), 2);
  EXPECT_EQ(Txt(header.GetField(1L)->GetName()), "Subject");
  EXPECT_EQ(Value(header, "subject"), "Hello\r\n\tworld");
  EXPECT_EQ(Value(header, "FROM"), "a@b.test");
  EXPECT_EQ(header.GetField("body"), nullptr);
  // Numbers run from 1, so with two fields 0 and 3 are the nearest ones outside the range. A bad
  // number throws, while an unknown name gives null.
  for (long bad : {0L, 3L}) {
    try {
      header.GetField(bad);
      ADD_FAILURE() << bad;
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), 30);
    }
  }
  // Without a colon the whole text becomes the value and the name stays empty.
  CMIMEField noColon("just text");
  EXPECT_EQ(Txt(noColon.GetName()), "");
  EXPECT_EQ(Txt(noColon.GetValue()), "just text");
}

TEST(MIMEHeader, ParametersAndTheBoundaryAreReadQuotedOrNot) {
  // The third row asks for "name" and gets the value of filename, so a parameter is also found as
  // the end of a longer name. It must be followed directly by its equals sign, though: charsetx
  // does not answer for charset.
  struct Case {
    const char* value;
    const char* param;
    const char* result;
  } cases[] = {
      {"multipart/mixed; boundary=\"abc\"", "boundary", "abc"},
      {"multipart/mixed; boundary=abc; x", "boundary", "abc"},
      {"attachment; filename=\"r.pdf\"", "name", "r.pdf"},
      {"text/plain; charset=utf-8\r\n", "charset", "utf-8"},
      {"text/plain; charsetx=1", "charset", ""},
      {"text/plain", "charset", ""},
  };
  for (const Case& c : cases) {
    CMIMEField field("X", c.value);
    CString result;
    field.GetValueParam(result, c.param);
    EXPECT_EQ(Txt(result), c.result) << c.value;
  }
  CMIMEHeader quoted("Content-Type: multipart/mixed; boundary=\"abc\"\r\n\r\n");
  EXPECT_EQ(Txt(quoted.GetBoundary()), "abc");
  EXPECT_TRUE(quoted.GetTypeMultiMixed());
  EXPECT_FALSE(quoted.GetTypeMultiAlternative());
  // The boundary is unquoted and stands on a folded line, so its value has to end at the
  // semicolon.
  CMIMEHeader bare("Content-Type: multipart/mixed;\r\n boundary=abc; x\r\n\r\n");
  EXPECT_EQ(Txt(bare.GetBoundary()), "abc");
}

TEST(MIMEHeader, AHeaderIsWrittenFieldByFieldWithOrWithoutTheSpace) {
  CMIMEHeader header;
  header.AddField("From", "a");
  header.AddField("To", "b");
  CString text;
  header.ToString(text);
  EXPECT_EQ(Txt(text), "From: a\r\nTo: b");
  header.SetSpaceAfterColon(false);
  // The same string is passed again and compared whole, which shows that ToString replaces the old
  // text and does not append to it. No line end follows the last field.
  header.ToString(text);
  EXPECT_EQ(Txt(text), "From:a\r\nTo:b");
  // The name is matched without regard to case, so the existing To is changed and the count stays
  // at 2.
  header.SetField("to", "c");
  EXPECT_EQ(header.GetFieldCount(), 2);
  EXPECT_EQ(Value(header, "To"), "c");
  // The copy is taken before the removal and still has both fields afterwards, so the two headers
  // do not share a list.
  CMIMEHeader copy(header);
  header.RemoveField(header.GetField("From"));
  EXPECT_EQ(header.GetFieldCount(), 1);
  EXPECT_EQ(copy.GetFieldCount(), 2);
}

TEST(MIMEHeader, ABuiltValueCannotStartAFieldOfItsOwnNorANameHoldAColon) {
  CMIMEHeader header;
  // Each CR or LF that would start a new line turns into one space: CRLF leaves two spaces here,
  // the lone LF in the next value one.
  header.AddField("Subject", "hi\r\nBcc: victim@else.test");
  header.SetField("To", "a@b.test\nBcc: x@y.test");
  // A line break followed by a blank is a proper fold, continues the same field and is kept as it
  // is.
  header.AddField("X-Folded", "one\r\n two");
  CString text;
  header.ToString(text);
  EXPECT_EQ(Txt(text), "Subject: hi  Bcc: victim@else.test\r\nTo: a@b.test Bcc: x@y.test\r\nX-Folded: one\r\n two");
  CMIMEHeader reread(Txt(text).c_str());
  EXPECT_EQ(reread.GetFieldCount(), 3);
  EXPECT_EQ(reread.GetField("Bcc"), nullptr);
  // A name with a colon, a space or a line break, or no name at all, would change how the written
  // line is read back, so AddField throws.
  for (const char* bad : {"Bad:Name", "Bad Name", "", "Bad\rName"}) {
    try {
      header.AddField(bad, "x");
      ADD_FAILURE() << bad;
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), -50);
    }
  }
}

TEST(MIMEHeader, ContentFieldsAreBuiltWithTheirParameters) {
  CMIMEHeader attachment;
  // The four-character codes are written as the hex of their bytes: C, A, R, O give 43, 41, 52,
  // 4f, and the blank that ends "PDF " gives 20.
  attachment.MakeTypeAttachment("r.pdf", "base64", FourCC("CARO"), FourCC("PDF "));
  EXPECT_EQ(Value(attachment, "Content-Type"),
            "application/octet-stream; name=\"r.pdf\"; \r\n    x-mac-creator=\"4341524f\"; \r\n    "
            "x-mac-type=\"50444620\"");
  EXPECT_EQ(Value(attachment, "Content-Disposition"), "attachment");
  EXPECT_EQ(Value(attachment, "Content-Transfer-Encoding"), "base64");
  CMIMEHeader text;
  text.SetContentTypeAndCharset("text/plain", "utf-8");
  EXPECT_EQ(Value(text, "Content-Type"), "text/plain;\r\n    charset=\"utf-8\"");
  EXPECT_EQ(Txt(text.GetContentCharset()), "utf-8");
  // The type comes back as the whole field value, parameters included, so it cannot be compared
  // with a bare type name.
  EXPECT_EQ(Txt(text.GetContentType()), "text/plain;\r\n    charset=\"utf-8\"");
  CMIMEHeader multi;
  multi.MakeTypeMulti("multipart/alternative");
  EXPECT_EQ(Txt(multi.GetBoundary()).rfind("VQ_", 0), 0u);
  EXPECT_EQ(Value(multi, "Content-Type"), "multipart/alternative; boundary=\"" + Txt(multi.GetBoundary()) + "\"");
  EXPECT_TRUE(multi.GetTypeMulti());
  // The made field is owned by the caller and has to be deleted here.
  std::unique_ptr<CMIMEField> id(multi.MakeFieldMessageID("office.test"));
  EXPECT_EQ(Txt(id->GetValue()).rfind("<VQ-", 0), 0u);
  // 13 is the length of "@office.test>".
  EXPECT_EQ(Txt(id->GetValue()).substr(Txt(id->GetValue()).size() - 13), "@office.test>");
  std::unique_ptr<CMIMEField> agent(multi.MakeFieldUserAgent());
  EXPECT_EQ(Txt(agent->GetValue()).rfind("Vendiquill ", 0), 0u);
}

TEST(MIMEHeader, TheDateFieldCarriesTheZoneInForce) {
  // None of these zones observes daylight saving, so the expected offsets hold on whatever day the
  // test runs. Kathmandu checks that minutes other than 00 and 30 survive.
  struct Case {
    const char* zone;
    const char* ends;
  } cases[] = {{"Asia/Kolkata", "+0530"}, {"Asia/Kathmandu", "+0545"}, {"America/Bogota", "-0500"}, {"UTC", "+0000"}};
  for (const Case& c : cases) {
    Zone zone(c.zone);
    CMIMEHeader header;
    std::unique_ptr<CMIMEField> date(header.MakeFieldDate());
    EXPECT_EQ(Txt(date->GetName()), "Date");
    const std::string value = Txt(date->GetValue());
    // With fewer than five characters the subtraction below would wrap around.
    ASSERT_GE(value.size(), 5u);
    EXPECT_EQ(value.substr(value.size() - 5), c.ends) << value;
  }
}

TEST(MIMEHeader, AReceivedDateIsReadIntoLocalTimeWithTheOffsetOfThatDate) {
  // The first row is 12:05:09 in UTC and so 13:05:09 in Lagos, an hour ahead. The London rows
  // differ by summer time, which must follow the date in the field and not today's. Two-digit
  // years 09 and 99 become 2009 and 1999, an unknown month counts as January, and a missing time
  // is midnight.
  struct Case {
    const char* zone;
    const char* date;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"Africa/Lagos", "Tue, 7 Apr 2009 14:05:09 +0200", 2009, 4, 7, 13, 5, 9},
      {"Europe/London", "Tue, 13 Jan 2009 12:00:00 +0000", 2009, 1, 13, 12, 0, 0},
      {"Europe/London", "Mon, 13 Jul 2009 12:00:00 +0000", 2009, 7, 13, 13, 0, 0},
      {"UTC", "7 Apr 09 10:00:00 GMT", 2009, 4, 7, 10, 0, 0},
      {"UTC", "7 Apr 99 10:00:00 -0130", 1999, 4, 7, 11, 30, 0},
      {"UTC", "Wed, 7 xyz 2009", 2009, 1, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Zone zone(c.zone);
    CMIMEHeader header((std::string("Date: ") + c.date + "\r\n\r\n").c_str());
    LongDateTime seconds = 0;
    ASSERT_TRUE(header.GetFieldDate(&seconds)) << c.date;
    EXPECT_EQ(seconds, LongDateToSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second)) << c.zone << " " << c.date;
  }
  CMIMEHeader none("Subject: x\r\n\r\n");
  LongDateTime seconds = 0;
  EXPECT_FALSE(none.GetFieldDate(&seconds));
  // A Date field without a value still counts as present, so the result is true; just a missing
  // field gives false.
  CMIMEHeader empty("Date: \r\n\r\n");
  EXPECT_TRUE(empty.GetFieldDate(&seconds));
}

TEST(MIMEHeader, MonthAndDayNames) {
  // GetMonth counts from 1 and answers 1 for an unknown name. MimeMonth and MimeDay count from 0,
  // with Monday as day 0, so a GetMonth result needs 1 taken off before it goes to MimeMonth.
  EXPECT_EQ(CMIMEHeader::GetMonth("feb"), 2);
  EXPECT_EQ(CMIMEHeader::GetMonth("xyz"), 1);
  EXPECT_STREQ(CMIMEHeader::MimeDay(6), "Sun");
  EXPECT_STREQ(CMIMEHeader::MimeDay(7), "");
  EXPECT_STREQ(CMIMEHeader::MimeMonth(11), "Dec");
  EXPECT_STREQ(CMIMEHeader::MimeMonth(12), "");
}

TEST(MIMEHeader, EncodedValuesAreDecodedOnRequest) {
  CMIMEHeader header("Subject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n\r\n");
  EXPECT_EQ(Txt(header.GetFieldValueOrEmpty("subject", true)), "Grüße");
  EXPECT_EQ(Txt(header.GetFieldValueOrEmpty("subject", false)), "=?UTF-8?B?R3LDvMOfZQ==?=");
  EXPECT_EQ(Txt(header.GetFieldValueOrEmpty("To", true)), "");
}

}  // namespace
