// Reading delimited-text import files: line ends, quotes, columns, empty
// lines and lines that are not text, each case a small file read into
// records the way an import reads it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "reports/model/CImportError.h"
#include "reports/model/CImportText.h"
#include "store/objects/CObjectList.h"

namespace c_import_text_test {

// A record that remembers every part it was given.
class PartsRecord : public CDBObject {
 public:
  // Stores a part under its field number. A field that is never passed leaves no key, so comparing
  // maps tells a field that arrived empty from one that was skipped.
  void ImportPart(short field, CString& text) override { parts[field] = StdString(text); }
  std::map<short, std::string> parts;
  // Not set by the reader itself but by the accepting callback in ReadAll.
  long line = 0;
};

// Everything one reading left behind. records and recordLines run in parallel, as do errors,
// errorTexts and errorColumns, so the same index speaks of the same line in each group.
struct Read {
  long lines = 0;
  long read = 0;  // the lines the reading went through
  long blank = 0;
  std::vector<std::map<short, std::string>> records;
  std::vector<long> recordLines;
  std::vector<std::pair<long, short>> errors;  // line, reason
  std::vector<std::string> errorTexts;
  std::vector<short> errorColumns;
};

// Fields 1 to 4 from columns 1 to 4, all imported.
ImportSequence Sequence(unsigned char delimiter, bool quotes) {
  // Members not assigned below start at zero.
  ImportSequence seq{};
  seq.delimiter = delimiter;
  // In a field this character stands for a line break: "a", U+00AC, "b" arrives as "a", CR, "b".
  // When 172 is also the delimiter, the table below expects it to separate columns instead.
  seq.lineBreakChar = 172;
  for (int f = 0; f < 4; ++f) {
    // The arrays count fields from 0 while columns count from 1, which leaves 0 free to mean that
    // a field has no column.
    seq.sourceColumn[f] = static_cast<unsigned char>(f + 1);
    seq.fieldState[f] = 1;
  }
  seq.dropQuotes = quotes ? 1 : 0;
  return seq;
}

// Runs a whole import over a reader whose sequence and data are already set. The accepting
// callback takes every record, so whatever lands in the error list was refused by the reader
// itself.
Read ReadAll(CImportText& reader) {
  Read result;
  // Asked before loading, so that it can be compared with the number of lines PrepareLoad says it
  // went through.
  result.lines = reader.GetLineCount();
  CObjectList accepted(1, 0, 0, 0);
  CObjectList errors(1, 0, 0, 0);
  result.read = reader.PrepareLoad(
      &accepted, &errors, &result.blank, 4, [] { return new PartsRecord; },
      [](CDBObject* record, long line, const char*, CObjectList*, CObjectList*) {
        // The cast holds because the factory passed just before makes nothing but PartsRecord
        // objects.
        static_cast<PartsRecord*>(record)->line = line;
        return true;
      });
  // These lists count their items from 1 up to and including GetNumItems.
  for (long i = 1; i <= accepted.GetNumItems(); ++i) {
    auto* record = static_cast<PartsRecord*>(accepted.NthItem(i));
    // The parts are copied out because the list is local and does not outlive this function.
    result.records.push_back(record->parts);
    result.recordLines.push_back(record->line);
  }
  for (long i = 1; i <= errors.GetNumItems(); ++i) {
    auto* error = static_cast<CImportError*>(errors.NthItem(i));
    result.errors.emplace_back(error->GetLineNumber(), error->GetError());
    result.errorTexts.push_back(StdString(error->GetLineText()));
    result.errorColumns.push_back(error->GetColumn());
  }
  return result;
}

// Uses a new reader for each call, so no table row inherits text or quote handling from the row
// before.
Read ReadFileBytes(const std::string& bytes, unsigned char delimiter, bool quotes) {
  CImportText reader;
  reader.SetSequence(Sequence(delimiter, quotes));
  reader.SetData(bytes);
  return ReadAll(reader);
}

using Parts = std::map<short, std::string>;

// Parts 1 to n of a record from texts.
Parts P(std::vector<std::string> texts) {
  Parts parts;
  // Keys start at 1 like the field numbers. P({"a", "b", "", ""}) has keys 1 to 4, and the empty
  // texts must be written out because a missing key makes the maps unequal.
  for (std::size_t i = 0; i < texts.size(); ++i) parts[short(i + 1)] = texts[i];
  return parts;
}

TEST(ImportTextTest, FilesReadIntoRecords) {
  // Longer than the 255 characters at which the error list cuts a line, to show that an imported
  // field has no such limit.
  const std::string longText(300, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    unsigned char delimiter;
    bool quotes;
    // Counts lines as the reader divides them: a break inside a quoted field does not start a new
    // one, so "one", CR LF, "two" in quotes followed by one more line makes 2.
    long lines;
    long blank;
    std::vector<Parts> records;
    std::vector<long> recordLines;
  };
  const Case cases[] = {
      {"CR LF reads as CR", "a\tb\r\nc\td\r\n", '\t', false, 2, 0,
       {P({"a", "b", "", ""}), P({"c", "d", "", ""})}, {1, 2}},
      {"LF reads as CR", "a\tb\nc\td", '\t', false, 2, 0, {P({"a", "b", "", ""}), P({"c", "d", "", ""})}, {1, 2}},
      {"a final line end adds no line", "a\rb\r", '\t', false, 2, 0,
       {P({"a", "", "", ""}), P({"b", "", "", ""})}, {1, 2}},
      {"an empty line is skipped and counted", "a\r\r\nb", '\t', false, 3, 1,
       {P({"a", "", "", ""}), P({"b", "", "", ""})}, {1, 3}},
      {"a quoted comma stays in its field", "\"x,y\",z,\"w\"", ',', true, 1, 0, {P({"x,y", "z", "w", ""})}, {1}},
      {"a quoted line break stays in its field", "\"one\r\ntwo\",z\rnext,w", ',', true, 2, 0,
       {P({"one\rtwo", "z", "", ""}), P({"next", "w", "", ""})}, {1, 2}},
      {"a doubled quote in a quoted field is one quote", "\"say \"\"hi\"\"\",x", ',', true, 1, 0,
       {P({"say \"hi\"", "x", "", ""})}, {1}},
      {"a doubled quote before the delimiter does not end the field", "\"say \"\"hi\"\", ok\",x", ',', true, 1, 0,
       {P({"say \"hi\", ok", "x", "", ""})}, {1}},
      {"a field of one quote", "\"\"\"\",\"\",x", ',', true, 1, 0, {P({"\"", "", "x", ""})}, {1}},
      {"a stray quote inside a quoted field stays", "\"12\" ruler\",x\r\"a\rb \"c\" d\",y", ',', true, 2, 0,
       {P({"12\" ruler", "x", "", ""}), P({"a\rb \"c\" d", "y", "", ""})}, {1, 2}},
      {"outside a quoted field a doubled quote stays", "a\"\"b,x", ',', true, 1, 0, {P({"a\"\"b", "x", "", ""})}, {1}},
      {"without quotes every delimiter separates", "\"x,y\",z", ',', false, 1, 0,
       {P({"\"x", "y\"", "z", ""})}, {1}},
      {"blanks and tabs are trimmed", "  a \t,   ,\tb ", ',', false, 1, 0, {P({"a", "", "b", ""})}, {1}},
      {"300 characters arrive whole", longText + "\tend", '\t', false, 1, 0, {P({longText, "end", "", ""})}, {1}},
      {"the marker becomes a line break", "a\xC2\xAC" "b\tc", '\t', false, 1, 0, {P({"a\rb", "c", "", ""})}, {1}},
      {"a column past the last is empty", "only", '\t', false, 1, 0, {P({"only", "", "", ""})}, {1}},
      {"a delimiter above 127 is a character", "a\xC2\xAC" "b\xC2\xAC" "c", 172, false, 1, 0,
       {P({"a", "b", "c", ""})}, {1}},
      {"a lone byte 172 is not text: no record", "a\xAC" "b", 172, false, 1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = ReadFileBytes(c.bytes, c.delimiter, c.quotes);
    EXPECT_EQ(read.lines, c.lines);
    EXPECT_EQ(read.blank, c.blank);
    // Only records are compared here. The row with a lone byte 172 therefore shows just that its
    // one line is neither blank nor a record.
    EXPECT_EQ(read.records, c.records);
    EXPECT_EQ(read.recordLines, c.recordLines);
  }
}

// A quote that is never closed could swallow the rest of the file as one field. The reader has to
// refuse just the line that opened it, then go on with the next line under its own number.
TEST(ImportTextTest, AQuoteNeverClosedRefusesItsLineAndTheLinesAfterItAreRead) {
  // 2,000 products, the third named with a quote the field never closes.
  std::string big;
  std::vector<long> bigLines;
  for (int i = 1; i <= 2000; ++i) {
    if (i == 3) {
      // The quote after Premium is followed by a blank and not by a comma, so it does not end the
      // field, and no later line offers another quote.
      big += "\"Premium\" widget,P3,3.00\r\n";
      continue;
    }
    big += "Widget " + std::to_string(i) + ",P" + std::to_string(i) + ",1.00\r\n";
    bigLines.push_back(i);
  }
  const std::pair<long, short> kOpen3{3, kImportErrQuoteNotClosed};
  struct Case {
    const char* what;
    std::string bytes;
    bool quotes;
    long lines;
    long blank;
    std::vector<long> recordLines;
    std::vector<std::pair<long, short>> errors;
    // The column whose quote stays open, not the first quoted one: in the third row column 1 is
    // closed properly and the error names column 3.
    std::vector<short> errorColumns;
    // A line break held in a quoted field stands in this text as the character \b. An error keeps
    // its text only up to the first CR, so a real break would cut away everything after it, the
    // open column included.
    std::vector<std::string> errorTexts;
  };
  const Case cases[] = {
      {"in the name of the third of 2,000 lines", big, true, 2000, 0, bigLines, {kOpen3}, {1},
       {"\"Premium\" widget,P3,3.00"}},
      {"on the last line", "a,b\r\"c,d", true, 2, 0, {1}, {{2, kImportErrQuoteNotClosed}}, {1}, {"\"c,d"}},
      {"in the third column after a closed quote held a line break, and again after a blank line",
       "\"x\ry\",b,\"open\rnext,1\r\r\"two", true, 4, 1, {2},
       {{1, kImportErrQuoteNotClosed}, {4, kImportErrQuoteNotClosed}}, {3, 1},
       {"\"x\by\",b,\"open", "\"two"}},
      {"a field of quotes left open; a later one of quotes closed", "\"\"\"\rb\r\"\"\"\"", true, 3, 0, {2, 3},
       {{1, kImportErrQuoteNotClosed}}, {1}, {"\"\"\""}},
      {"a stray quote a later line's quoted field would close", "P2,\"Premium\" widget,3\r\nQ5,\"Quoted\",5", true, 2,
       0, {2}, {{1, kImportErrQuoteNotClosed}}, {2}, {"P2,\"Premium\" widget,3"}},
      {"a stray quote after the field's last line break", "\"a\rb \"c\" d\",x\rnext", true, 2, 0, {1, 2}, {}, {}, {}},
      {"without quote handling a quote is a character", "\"open,1\rnext,2", false, 2, 0, {1, 2}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = ReadFileBytes(c.bytes, ',', c.quotes);
    EXPECT_EQ(read.lines, c.lines);
    EXPECT_EQ(read.blank, c.blank);
    EXPECT_EQ(read.recordLines, c.recordLines);
    EXPECT_EQ(read.errors, c.errors);
    EXPECT_EQ(read.errorColumns, c.errorColumns);
    EXPECT_EQ(read.errorTexts, c.errorTexts);
    // Every line of the file is read once: accepted, refused or blank.
    EXPECT_EQ(read.read, c.lines);
    // In the third row one record, two errors and one blank line add up to its 4 lines.
    EXPECT_EQ(long(read.records.size() + read.errors.size()) + read.blank, c.lines);
  }
  // The lines after the refused one are read as they stand.
  const Read read = ReadFileBytes(big, ',', true);
  // Fatal, because the next check would otherwise index past the end of a shorter result.
  ASSERT_GE(read.records.size(), 3u);
  EXPECT_EQ(read.records[2], P({"Widget 4", "P4", "1.00", ""}));
  EXPECT_EQ(read.records.back(), P({"Widget 2000", "P2000", "1.00", ""}));
}

// Each of the two bad bytes is shown as U+FFFD, written EF BF BD in UTF-8. The literals are split
// before "bad" because its letters are hexadecimal digits and would otherwise be taken into the
// escape.
TEST(ImportTextTest, ALineThatIsNotTextIsRejectedWithItsNumber) {
  // The second line holds bytes that are not UTF-8; the blank line before
  // the last still counts.
  const Read read = ReadFileBytes("ok\tone\r\xFF\xFE" "bad\ttwo\r\rlast\tthree", '\t', false);
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0].at(1), "ok");
  EXPECT_EQ(read.records[1].at(1), "last");
  EXPECT_EQ(read.recordLines, (std::vector<long>{1, 4}));
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_EQ(read.errors[0], (std::pair<long, short>{2, kImportErrNotUtf8}));
  // Shown with the bad bytes marked, never as they are.
  EXPECT_EQ(read.errorTexts[0], "\xEF\xBF\xBD\xEF\xBF\xBD" "bad\ttwo");
  EXPECT_EQ(read.blank, 1);
}

TEST(ImportTextTest, AFileWithAZeroByteIsRefusedAndTheEarlierTextStays) {
  CImportText reader;
  reader.SetSequence(Sequence('\t', false));
  // A good file goes in first, so that the refused one has something it could wrongly replace.
  reader.SetData("first\tfile");
  try {
    // The length is given because a string built from the literal alone would end at the zero byte
    // and hold only the first five of the nine bytes.
    reader.SetData(std::string("a\tb\rc\0d\te", 9));
    FAIL() << "a zero byte was read";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kImportErrZeroByte);
    // The code alone does not say which list the message text comes from, so the list is checked
    // too.
    EXPECT_EQ(MessageListId(gLastMessage), kImportTextList);
  }
  // The arguments are line and column, both counted from 1: the second column of "first\tfile".
  EXPECT_EQ(StdString(reader.FetchTextAt(1, 2)), "file");
  EXPECT_EQ(reader.GetLineCount(), 1);
}

TEST(ImportTextTest, OnlyFieldsWithAColumnAndSwitchedOnArePassed) {
  CImportText reader;
  ImportSequence seq = Sequence('\t', false);
  seq.fieldState[1] = 2;   // field 2 off, though its column holds text
  seq.sourceColumn[2] = 0;  // field 3 has no column
  seq.fieldState[0] = 0;   // always imported
  reader.SetSequence(seq);
  reader.SetData("a\tb\tc\td");
  const Read read = ReadAll(reader);
  ASSERT_EQ(read.records.size(), 1u);
  // Fields 2 and 3 must be absent and not merely empty, while field 1 arrives although its state
  // is 0.
  EXPECT_EQ(read.records[0], (Parts{{1, "a"}, {4, "d"}}));
}

// The line division has to follow the quote setting without the data being set again. The same
// bytes are three lines when quotes are plain characters and two when the quoted break is
// protected.
TEST(ImportTextTest, QuoteHandlingSwitchedLaterProtectsAndReleasesLineBreaks) {
  CImportText reader;
  reader.SetSequence(Sequence(',', false));
  reader.SetData("\"a\rb\",c\rd");
  EXPECT_EQ(reader.GetLineCount(), 3);
  reader.SetDropQuote(true);
  EXPECT_EQ(reader.GetLineCount(), 2);
  EXPECT_EQ(StdString(reader.FetchTextAt(1, 2)), "c");
  EXPECT_EQ(StdString(reader.FetchTextAt(2, 1)), "d");
  EXPECT_EQ(reader.CountColumns(1), 2);
  reader.SetDropQuote(false);
  EXPECT_EQ(reader.GetLineCount(), 3);
  EXPECT_EQ(StdString(reader.FetchTextAt(2, 1)), "b\"");
  EXPECT_EQ(reader.CountColumns(2), 2);
}

// Cutting the text at the CR leaves the line number and the column as they were given.
TEST(ImportTextTest, AnErrorKeepsOnlyTheFirstLineOfItsText) {
  const CImportError error(7, 2, "code\tcost\rnext line", 2, '\t', 0);
  EXPECT_EQ(StdString(error.GetLineText()), "code\tcost");
  EXPECT_EQ(error.GetLineNumber(), 7);
  EXPECT_EQ(error.GetColumn(), 2);
}

}  // namespace c_import_text_test
