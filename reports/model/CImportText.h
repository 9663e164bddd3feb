#pragma once
// The text of a delimited-text import file and how it is read: the whole
// file held in memory with its line ends made CR, line breaks inside quoted
// fields protected as byte 8, lines and columns found in place, and one
// record filled from one line. It knows nothing of windows, so the mapping
// table, the tests and the fuzz target drive it alike.
//
// The delimiter and line-break marker of the sequence are characters: the
// byte value is the character's code (172 is "¬"), written in the file as
// UTF-8, so a delimiter above 127 is matched as its several bytes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/CString.h"
#include "store/stream/StreamRecords.h"

class CDBObject;
class CObjectList;

// Failure code and message of a file that holds a zero byte (it is not
// text; reading it would stop at that byte).
constexpr short kImportTextList = 2312;
constexpr short kImportErrZeroByte = 1;
// Byte that stands for a line break inside a quoted field while the text is
// scanned.
constexpr char kProtectedLineBreak = 8;

// A text an import cut to its field's limit: the file's line and the
// target field (1-based, as the importer's field names count them).
struct ImportCut {
  long line = 0;
  short field = 0;
  bool operator==(const ImportCut&) const = default;
};

// The UTF-8 text of the character a sequence byte names.
std::string ImportCharText(unsigned char c);

class CImportText {
 public:
  // Makes a new, empty record; the caller's kind.
  using MakeRecord = std::function<CDBObject*()>;
  // Accepts (true) or rejects a filled record; a rejection appends its own
  // CImportError to `errors`. `lineText` starts at the line's first byte.
  using CheckRecord =
      std::function<bool(CDBObject* record, long line, const char* lineText, CObjectList* errors, CObjectList* accepted)>;
  // Told (line, records accepted so far) before each line is read.
  using Progress = std::function<void(long line, long accepted)>;

  CImportText();

  // Takes the file's bytes: line ends normalised (CR LF and LF become CR),
  // then the protection of quoted line breaks. Bytes holding a zero are
  // refused with failure kImportErrZeroByte (message 2312/1) and the
  // earlier text stays.
  void SetData(std::string bytes);
  void Clear();
  bool HasText() const { return hasText; }
  // Without the terminating zero the engine keeps after it.
  const std::string& GetText() const { return text; }

  ImportSequence& GetSequence() { return sequence; }
  const ImportSequence& GetSequence() const { return sequence; }
  void SetSequence(const ImportSequence& seq);

  void SetDelim(unsigned char c);
  unsigned char GetDelim() const { return sequence.delimiter; }
  void SetDropQuote(bool on);
  bool GetDropQuote() const { return sequence.dropQuotes != 0; }
  // No recalculation: the marker matters only while a record is filled.
  void SetCRReplace(unsigned char c) { sequence.lineBreakChar = c; }
  unsigned char GetCRReplace() const { return sequence.lineBreakChar; }

  // Undoes any earlier protection, then, with quote handling on, turns
  // every CR inside a quoted field into byte 8. A field whose quote does not
  // close (before the text's end, or before the line's end once a stray
  // quote showed the field is not well formed) protects nothing: its line
  // is noted, to be refused, and the scan goes on at the next line.
  void TranslateLineEndsInQuotes();

  // 1 plus the CRs of the text, a CR that ends the text not counted; 0
  // without text.
  long GetLineCount() const;
  // Offset of the first byte of 1-based `line` (the text's end past the
  // last line).
  std::size_t LineStart(long line) const;
  // The bytes of the line that starts at `offset`, up to its CR or the end.
  std::string_view LineAt(std::size_t offset) const;

  // Column `column` (1-based) of the line starting at `offset`, trimmed of
  // blanks, tabs, CRs and LFs; empty for a column below 1 or past the last.
  // Inside a quoted field a doubled quote is one quote.
  const CString& FetchTextItem(std::size_t offset, short column);
  // The same for 1-based `line`; the line's start is cached.
  const CString& FetchTextAt(long line, short column);
  // Columns of `line`: 1 for an empty line, else 1 plus its delimiters
  // outside quoted fields.
  short CountColumns(long line) const;

  // Whether the line's bytes are UTF-8 text.
  static bool IsUtf8(std::string_view bytes);

  // Fills `record` from the line at `*cursor` for target fields 0 to
  // `fieldCount` - 1: part f + 1 gets the text of the field's column, for
  // fields with a column and a state other than 2, with the marker and
  // byte 8 turned into CR. The cursor moves past the line.
  void Import(CDBObject* record, std::size_t* cursor, short fieldCount);

  // Reads every line: an empty line is skipped and counted in `*blank`; a
  // line that is not UTF-8 is rejected with reason 8 and its column 0; a
  // line with a quote that never closes with reason 10 and the column it
  // opens; any other gets a record from `make`, filled and passed to
  // `check` (accepted appended, rejected deleted). Line numbers count
  // empty lines. Answers the lines read, which are the file's lines (each
  // accepted, rejected or blank). A failure deletes the record in hand and
  // passes on.
  long PrepareLoad(CObjectList* accepted, CObjectList* errors, long* blank, short fieldCount, const MakeRecord& make,
                   const CheckRecord& check, const Progress& progress = {});

 private:
  bool AtDelim(std::size_t pos) const;
  bool AtQuoteEnd(std::size_t pos) const;
  // Where an earlier field's search for its closing quote failed: from
  // its first byte up to its first stray quote (or the text's end).
  struct QuoteMemo {
    std::size_t from = std::string::npos;
    std::size_t to = 0;
  };
  // The quote that closes a quoted field whose text starts at `pos`, or
  // npos when none does: none before the text's end, or none before the
  // line ends once a quote that neither closes nor is doubled was met.
  std::size_t FindQuoteEnd(std::size_t pos, QuoteMemo* memo) const;

  // A line whose quoted field never closes: where the line starts and the
  // column the field is.
  struct OpenQuote {
    std::size_t lineStart = 0;
    short column = 0;
  };

  std::string text;
  bool hasText = false;
  ImportSequence sequence{};
  std::string delimText;
  std::size_t cachedOffset = 0;
  long cachedLine = -1;
  CString itemText;
  CString fieldBuffer;  // the text of the field being imported, reused
  std::vector<OpenQuote> openQuotes;  // in the order of the text
};
