#pragma once
// One rejected line of a delimited-text import: the line as the file holds
// it (its first line only), the reason (an entry of string list 2061), the
// 1-based line number with blank lines counted, and the file column of the
// field in error so that the error list can highlight it. Never stored.

#include "framework/core/CString.h"
#include "store/objects/CDBObject.h"

constexpr short kClassCImportError = 10003;
constexpr short kImportReasonList = 2061;
// Reason of a line whose bytes are not UTF-8 text: nothing of it is read.
constexpr short kImportErrNotUtf8 = 8;
// Reason of a line where a field opens a quote that nothing after it
// closes: nothing of it is read, and the lines after it are read as lines.
constexpr short kImportErrQuoteNotClosed = 10;

class CImportError : public CDBObject {
 public:
  // Keeps `text` up to its first line end (CR, LF or the end).
  CImportError(long line, short error, const char* text, short column, unsigned char delimiter,
               unsigned char quote);
  CImportError(const CImportError& other) = default;
  ~CImportError() override = default;

  [[nodiscard]] CImportError* Copy() override { return new CImportError(*this); }
  void* GetBasedOn(short classId) override;

  const CString& GetLineText() const { return lineText; }
  short GetError() const { return error; }
  long GetLineNumber() const { return lineNumber; }
  short GetColumn() const { return column; }
  unsigned char GetDelimiter() const { return delimiter; }
  unsigned char GetQuote() const { return quote; }

 private:
  CString lineText;
  short error = 0;
  long lineNumber = 0;
  short column = 0;
  unsigned char delimiter = 0;
  unsigned char quote = 0;
};
