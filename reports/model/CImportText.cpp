#include "reports/model/CImportText.h"

#include <climits>
#include <memory>

#include "framework/core/Failures.h"
#include "platform/text/Utf8.h"
#include "reports/model/CImportError.h"
#include "store/objects/CDBObject.h"
#include "store/objects/CObjectList.h"

namespace {

constexpr char kImpCR = '\r';
constexpr char kImpLF = '\n';
constexpr char kImpQuote = '"';

bool IsImportTrimmed(char c) { return c == ' ' || c == '\t' || c == kImpCR || c == kImpLF; }

// Every occurrence of `what` in `s` replaced by a CR.
void ReplaceImportWithCR(std::string& s, const std::string& what) {
  if (what.empty()) return;
  std::size_t at = 0;
  while ((at = s.find(what, at)) != std::string::npos) {
    s.replace(at, what.size(), 1, kImpCR);
    ++at;
  }
}

}  // namespace

std::string ImportCharText(unsigned char c) {
  std::string s;
  plat::AppendUtf8(s, c);
  return s;
}

CImportText::CImportText() { delimText = ImportCharText(sequence.delimiter); }

void CImportText::SetData(std::string bytes) {
  // The engine's text ends at its first zero: a file holding one is not
  // text, and reading past it would take lines the user never sees.
  if (bytes.find('\0') != std::string::npos) Failure(kImportErrZeroByte, SpecifyMsg(kImportTextList, 1));
  std::size_t out = 0;
  for (std::size_t in = 0; in < bytes.size(); ++in) {
    const char c = bytes[in];
    if (c == kImpCR && in + 1 < bytes.size() && bytes[in + 1] == kImpLF) {
      bytes[out++] = kImpCR;
      ++in;
    } else {
      bytes[out++] = c == kImpLF ? kImpCR : c;
    }
  }
  bytes.resize(out);
  text = std::move(bytes);
  hasText = true;
  cachedLine = -1;
  TranslateLineEndsInQuotes();
}

void CImportText::Clear() {
  text.clear();
  hasText = false;
  cachedLine = -1;
}

void CImportText::SetSequence(const ImportSequence& seq) {
  sequence = seq;
  delimText = ImportCharText(sequence.delimiter);
  TranslateLineEndsInQuotes();
}

void CImportText::SetDelim(unsigned char c) {
  sequence.delimiter = c;
  delimText = ImportCharText(c);
  TranslateLineEndsInQuotes();
}

void CImportText::SetDropQuote(bool on) {
  sequence.dropQuotes = on ? 1 : 0;
  TranslateLineEndsInQuotes();
}

bool CImportText::AtDelim(std::size_t pos) const {
  return pos < text.size() && text.compare(pos, delimText.size(), delimText) == 0 &&
         pos + delimText.size() <= text.size();
}

// A double quote at `pos` that closes a field: the delimiter, a CR or the
// text's end follows it.
bool CImportText::AtQuoteEnd(std::size_t pos) const {
  if (pos >= text.size() || text[pos] != kImpQuote) return false;
  return pos + 1 == text.size() || text[pos + 1] == kImpCR || AtDelim(pos + 1);
}

std::size_t CImportText::FindQuoteEnd(std::size_t pos, QuoteMemo* memo) const {
  const std::size_t start = pos;
  std::size_t stray = std::string::npos;  // the first quote that neither closes nor is doubled
  auto fail = [&](std::size_t upTo) {
    // A later field that comes to a byte before `upTo` (not a quote) with
    // no stray quote of its own scans on as this one did, to the same end.
    if (memo->from == std::string::npos || upTo > memo->to) *memo = {start, upTo};
    return std::string::npos;
  };
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == kImpQuote) {
      if (pos + 1 < text.size() && text[pos + 1] == kImpQuote) {
        pos += 2;  // a doubled quote stands for one
        continue;
      }
      if (AtQuoteEnd(pos)) return pos;
      if (stray == std::string::npos) stray = pos;
    } else if (stray != std::string::npos) {
      // After a stray quote the field's end can no longer be told: it may
      // not take the next line with it.
      if (c == kImpCR) return fail(stray);
    } else if (memo->from != std::string::npos && pos >= memo->from && pos < memo->to) {
      return std::string::npos;
    }
    ++pos;
  }
  return fail(stray == std::string::npos ? text.size() : stray);
}

void CImportText::TranslateLineEndsInQuotes() {
  cachedLine = -1;
  openQuotes.clear();
  for (char& c : text)
    if (c == kProtectedLineBreak) c = kImpCR;
  if (!GetDropQuote()) return;
  std::size_t lineStart = 0;
  QuoteMemo memo;
  short column = 1;
  bool fieldStart = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (fieldStart && text[pos] == kImpQuote) {
      const std::size_t end = FindQuoteEnd(pos + 1, &memo);
      if (end == std::string::npos) {
        // A quote that does not close joins no lines: the line is refused
        // on its own and the next line starts afresh.
        openQuotes.push_back({lineStart, column});
        const std::size_t cr = text.find(kImpCR, pos);
        if (cr == std::string::npos) break;
        pos = cr + 1;
        lineStart = pos;
        column = 1;
        continue;
      }
      for (std::size_t i = pos + 1; i < end; ++i)
        if (text[i] == kImpCR) text[i] = kProtectedLineBreak;
      pos = end + 1;
      fieldStart = false;
      continue;
    }
    fieldStart = false;
    if (text[pos] == kImpCR) {
      ++pos;
      lineStart = pos;
      column = 1;
      fieldStart = true;
    } else if (AtDelim(pos)) {
      pos += delimText.size();
      if (column < SHRT_MAX) ++column;
      fieldStart = true;
    } else {
      ++pos;
    }
  }
}

long CImportText::GetLineCount() const {
  if (!hasText || text.empty()) return 0;
  long count = 1;
  for (char c : text)
    if (c == kImpCR) ++count;
  // A line end that closes the file starts no further line.
  if (text.back() == kImpCR) --count;
  return count;
}

std::size_t CImportText::LineStart(long line) const {
  std::size_t pos = 0;
  for (long n = 1; n < line && pos < text.size(); ++n) {
    const std::size_t cr = text.find(kImpCR, pos);
    if (cr == std::string::npos) return text.size();
    pos = cr + 1;
    if (pos < text.size() && text[pos] == kImpLF) ++pos;
  }
  return pos;
}

std::string_view CImportText::LineAt(std::size_t offset) const {
  if (offset >= text.size()) return {};
  const std::size_t cr = text.find(kImpCR, offset);
  return std::string_view(text).substr(offset, (cr == std::string::npos ? text.size() : cr) - offset);
}

const CString& CImportText::FetchTextItem(std::size_t offset, short column) {
  itemText = "";
  if (column < 1 || offset > text.size()) return itemText;
  const bool q = GetDropQuote();
  std::size_t pos = offset;
  bool quoted = q && pos < text.size() && text[pos] == kImpQuote;
  if (quoted) ++pos;
  // A CR ends the line even inside a quoted field: the line breaks of a
  // field whose quote closes are byte 8 by now, so a CR there means the
  // quote never closes.
  for (short col = 1; col < column;) {
    if (pos >= text.size() || text[pos] == kImpCR) return itemText;  // past the line's last column
    if (quoted) {
      if (text[pos] == kImpQuote && pos + 1 < text.size() && text[pos + 1] == kImpQuote)
        ++pos;
      else if (AtQuoteEnd(pos))
        quoted = false;
      ++pos;
    } else if (AtDelim(pos)) {
      pos += delimText.size();
      ++col;
      quoted = q && pos < text.size() && text[pos] == kImpQuote;
      if (quoted) ++pos;
    } else {
      ++pos;
    }
  }
  std::string value;
  while (pos < text.size() && text[pos] != kImpCR) {
    if (q && text[pos] == kImpQuote) {
      if (quoted && pos + 1 < text.size() && text[pos + 1] == kImpQuote) {
        value += kImpQuote;  // a doubled quote inside a quoted field is one
        pos += 2;
        continue;
      }
      if (AtQuoteEnd(pos)) break;
    } else if (!quoted && AtDelim(pos)) {
      break;
    }
    value += text[pos++];
  }
  std::size_t first = 0, end = value.size();
  while (first < end && IsImportTrimmed(value[first])) ++first;
  while (end > first && IsImportTrimmed(value[end - 1])) --end;
  itemText.SetStr(value.data() + first, long(end - first));
  return itemText;
}

const CString& CImportText::FetchTextAt(long line, short column) {
  if (line != cachedLine) {
    cachedOffset = LineStart(line);
    cachedLine = line;
  }
  return FetchTextItem(cachedOffset, column);
}

short CImportText::CountColumns(long line) const {
  const std::size_t start = LineStart(line);
  if (start >= text.size() || text[start] == kImpCR) return 1;
  const bool q = GetDropQuote();
  long count = 1;
  std::size_t pos = start;
  bool quoted = q && text[pos] == kImpQuote;
  if (quoted) ++pos;
  while (pos < text.size() && text[pos] != kImpCR) {
    if (quoted) {
      if (text[pos] == kImpQuote && pos + 1 < text.size() && text[pos + 1] == kImpQuote)
        ++pos;
      else if (AtQuoteEnd(pos))
        quoted = false;
      ++pos;
    } else if (AtDelim(pos)) {
      pos += delimText.size();
      ++count;
      quoted = q && pos < text.size() && text[pos] == kImpQuote;
      if (quoted) ++pos;
    } else {
      ++pos;
    }
  }
  return short(count > 255 ? 255 : count);
}

bool CImportText::IsUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t at = pos;
    if (plat::DecodeUtf8(bytes, &pos) == plat::kReplacementCharacter &&
        bytes.compare(at, 3, "\xEF\xBF\xBD") != 0)
      return false;
  }
  return true;
}

void CImportText::Import(CDBObject* record, std::size_t* cursor, short fieldCount) {
  const std::string marker = ImportCharText(sequence.lineBreakChar);
  const std::string protectedBreak(1, kProtectedLineBreak);
  const short fields = fieldCount < kSequenceFields ? fieldCount : short(kSequenceFields);
  for (short f = 0; f < fields; ++f) {
    const unsigned char column = sequence.sourceColumn[f];
    if (column == 0 || sequence.fieldState[f] == 2) continue;
    std::string value = StdString(FetchTextItem(*cursor, column));
    if (sequence.lineBreakChar != 0) ReplaceImportWithCR(value, marker);
    ReplaceImportWithCR(value, protectedBreak);
    fieldBuffer.SetStr(value.data(), long(value.size()));
    record->ImportPart(short(f + 1), fieldBuffer);
  }
  const std::size_t cr = text.find(kImpCR, *cursor);
  *cursor = cr == std::string::npos ? text.size() : cr + 1;
}

long CImportText::PrepareLoad(CObjectList* accepted, CObjectList* errors, long* blank, short fieldCount,
                              const MakeRecord& make, const CheckRecord& check, const Progress& progress) {
  long line = 0;
  std::size_t pos = 0;
  std::size_t nextOpenQuote = 0;
  while (pos < text.size()) {
    ++line;
    if (progress) progress(line, accepted->GetNumItems());
    if (text[pos] == kImpCR) {
      ++*blank;
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    const std::string_view lineBytes = LineAt(start);
    const std::size_t next = start + lineBytes.size() + (start + lineBytes.size() < text.size() ? 1 : 0);
    while (nextOpenQuote < openQuotes.size() && openQuotes[nextOpenQuote].lineStart < start) ++nextOpenQuote;
    const bool quoteOpen = nextOpenQuote < openQuotes.size() && openQuotes[nextOpenQuote].lineStart == start;
    if (!IsUtf8(lineBytes)) {
      // Nothing of the line is read: its error shows what it holds with
      // the bad bytes marked.
      const std::string shown = plat::MakeValidUtf8(lineBytes);
      errors->Append(new CImportError(line, kImportErrNotUtf8, shown.c_str(), 0, sequence.delimiter,
                                      sequence.dropQuotes));
      pos = next;
      continue;
    }
    if (quoteOpen) {
      // Its fields cannot be told apart; the error names the column whose
      // quote never closes.
      const std::string shown(lineBytes);
      errors->Append(new CImportError(line, kImportErrQuoteNotClosed, shown.c_str(),
                                      openQuotes[nextOpenQuote].column, sequence.delimiter, sequence.dropQuotes));
      pos = next;
      continue;
    }
    std::unique_ptr<CDBObject> record(make());
    Import(record.get(), &pos, fieldCount);
    if (pos == start) ++pos;
    if (check(record.get(), line, text.c_str() + start, errors, accepted)) accepted->Append(record.release());
  }
  return line;
}
