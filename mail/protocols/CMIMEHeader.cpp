/*
 * Holds a mail header as an ordered list of owned name and value fields, read from source text or
 * built up call by call. Reading joins folded lines into one field and stops at the empty line
 * before the body; ToString writes the fields back in order. The building calls by name or line
 * pass their text through SafeValue, so that a value cannot start a field of its own, while fields
 * handed over as objects go in as they are. The boundary is kept beside the fields: reading fills
 * it from Content-Type, and MakeTypeMulti writes it there.
 */
#include "mail/protocols/CMIMEHeader.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "framework/core/Failures.h"
#include "mail/protocols/TextCodecs.h"
#include "platform/clock/Ticks.h"
#include "util/find/MatchTests.h"
#include "util/text/TextSearch.h"
#include "util/text/TrimText.h"

#ifndef VQ_VERSION
#define VQ_VERSION "0"
#endif

namespace {

// A line that starts with a space continues the field above it, which is how a long value goes
// over several lines.
constexpr const char* kFold = "\r\n    ";
constexpr short kBadIndexFailure = 30;
constexpr short kDataErrors = 2001;
// Seconds from 1 January 1904 to 1 January 1970.
constexpr LongDateTime kUnixEpoch = 2082844800;

const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string Str(const CString& s) { return std::string(static_cast<const char*>(s), std::size_t(s.length())); }

// A value as a building call takes it: CR LF stays only before a space or
// tab (folding); every other CR or LF becomes a space.
std::string SafeValue(const char* text) {
  const std::string in = text ? text : "";
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    // "a", CR LF, " b" keeps its fold, but "a", CR LF, "Bcc: x" becomes "a  Bcc: x", one space for
    // each of the two characters. A CR LF at the very end has nothing to continue it and turns
    // into spaces as well.
    if (c == '\r' && i + 2 < in.size() && in[i + 1] == '\n' && (in[i + 2] == ' ' || in[i + 2] == '\t')) {
      out += "\r\n";
      ++i;
    } else if (c == '\r' || c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// Fails for an empty name and for a colon, space or control character: with one of these inside,
// the written line would no longer split into the same name and value.
void CheckName(const char* name) {
  if (!name || !*name) Failure(plat::paramErr, 0);
  for (const char* p = name; *p; ++p)
    if (*p == ':' || *p == ' ' || (unsigned char)*p < 0x21 || *p == 0x7F) Failure(plat::paramErr, 0);
}

// Splits `line` at its first colon into name and value, one space after
// the colon skipped.
void SplitLine(const char* line, std::string* name, std::string* value, bool* hasColon) {
  // Only one space is dropped after the colon, the one that ToString puts back; further spaces
  // belong to the value. Without a colon the name is empty and the whole line is the value.
  const std::string text = line ? line : "";
  const std::size_t colon = text.find(':');
  *hasColon = colon != std::string::npos;
  if (!*hasColon) {
    name->clear();
    *value = text;
    return;
  }
  *name = text.substr(0, colon);
  std::size_t start = colon + 1;
  if (start < text.size() && text[start] == ' ') ++start;
  *value = text.substr(start);
}

}  // namespace

// ---------------------------------------------------------------------------
// CMIMEField

CMIMEField::CMIMEField(const char* n, const char* v) : name(n ? n : ""), value(v ? v : "") {}

CMIMEField::CMIMEField(CMIMEField& other) : CObject(), name(other.name), value(other.value) {}

CMIMEField::CMIMEField(const char* line) {
  std::string n, v;
  bool colon;
  SplitLine(line, &n, &v, &colon);
  name = n.c_str();
  value = CString(v.data(), long(v.size()));
}

void CMIMEField::DecodeSource(const char* line) {
  std::string n, v;
  bool colon;
  SplitLine(line, &n, &v, &colon);
  // A line without a name replaces the value only, and the field keeps the name it had.
  if (colon && !n.empty()) name = n.c_str();
  value = CString(v.data(), long(v.size()));
}

void CMIMEField::SetName(const char* text) { name = text ? text : ""; }

void CMIMEField::SetName(const char* text, long length) { name = CString(text, length); }

void CMIMEField::SetValue(const char* text) { value = text ? text : ""; }

void CMIMEField::AppendValue(const char* text) { value += text ? text : ""; }

void CMIMEField::FoldValue(const char* text) {
  value += kFold;
  value += text ? text : "";
}

unsigned char CMIMEField::NameMatches(const char* other) {
  return CompareCStrings(name, other ? other : "", true) == 0;
}

void CMIMEField::ToString(CString& text, unsigned char space) {
  text = name;
  text += space ? ": " : ":";
  text += value;
}

// Looks for the parameter without regard to case: "charset" in text/plain; charset="utf-8" gives
// utf-8. The result is empty when the parameter or its equals sign is missing.
void CMIMEField::GetValueParam(CString& result, const char* param) {
  result = "";
  const std::string v = Str(value);
  const std::string p = param ? param : "";
  if (p.empty()) return;
  std::size_t from = 0;
  std::size_t at = std::string::npos;
  while (from < v.size()) {
    const long found = StringOffset(p.c_str(), v.c_str() + from, true);
    if (found < 0) return;
    const std::size_t end = from + std::size_t(found) + p.size();
    // The name must end here, at a space or an equals sign, so that "name" is not found in
    // "names=". A rejected match moves the search on by one character.
    if (end < v.size() && (v[end] == ' ' || v[end] == '=')) {
      at = end;
      break;
    }
    from = from + std::size_t(found) + 1;
  }
  if (at == std::string::npos) return;
  const std::size_t equals = v.find('=', at);
  if (equals == std::string::npos) return;
  std::size_t i = equals + 1;
  std::string out;
  if (i < v.size() && v[i] == '"') {
    // Inside quotes a semicolon is part of the value; if the closing quote is missing, everything
    // to the end is taken.
    const std::size_t close = v.find('"', i + 1);
    out = v.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
  } else {
    for (; i < v.size(); ++i) {
      const char c = v[i];
      if (c == '\r' || c == '\n' || (c == ';' && !out.empty())) break;
      out += c;
    }
  }
  result = CString(out.data(), long(out.size()));
}

// ---------------------------------------------------------------------------
// CMIMEHeader

CMIMEHeader::CMIMEHeader() = default;

CMIMEHeader::CMIMEHeader(const char* text) { DecodeSource(text); }

// Each field is copied as an object of its own, so a change to one header does not reach the
// other.
CMIMEHeader::CMIMEHeader(CMIMEHeader& other)
    : CObject(), boundary(other.boundary), spaceAfterColon(other.spaceAfterColon) {
  CopyFromHeader(other);
}

CMIMEHeader::~CMIMEHeader() = default;

void CMIMEHeader::DecodeSource(const char* text) { DecodeSource(text, text ? long(std::strlen(text)) : 0); }

// Adds to the fields already there; reading a second text does not replace the first.
void CMIMEHeader::DecodeSource(const char* text, long length) {
  // Only the header's lines are read, not the body after them.
  const std::string_view s = text && length > 0 ? std::string_view(text, std::size_t(length)) : std::string_view();
  std::string pending;
  bool havePending = false;
  // Turns the line held back into a field. It can run only when the next line is known not to
  // continue it, and once more after the last line.
  auto complete = [&] {
    if (!havePending) return;
    auto* field = new CMIMEField(pending.c_str());
    fields.emplace_back(field);
    if (field->NameMatches("Content-Type")) {
      CString b;
      field->GetValueParam(b, "boundary");
      // A Content-Type without a boundary leaves the earlier one in place.
      if (!b.IsEmpty()) boundary = b;
    }
    havePending = false;
  };
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t end = at;
    while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
    const std::string line(s.substr(at, end - at));
    // CR LF is passed as one line end, a lone CR or LF as one too, so that CR LF is not mistaken
    // for an empty line.
    if (end < s.size()) end += (s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n') ? 2 : 1;
    at = end;
    if (line.empty()) break;
    if ((line[0] == ' ' || line[0] == '\t') && havePending) {
      // The fold stays in the value with its line end and leading space, so ToString gives the
      // lines back folded. A first line that starts with a space has nothing to continue and
      // becomes a field itself.
      pending += "\r\n" + line;
      continue;
    }
    complete();
    pending = line;
    havePending = true;
  }
  complete();
}

// Line ends stand only between fields: the last line has none, and the empty line before the body
// is left to the caller.
void CMIMEHeader::ToString(CString& text) {
  text = "";
  bool first = true;
  for (auto& field : fields) {
    CString line;
    field->ToString(line, spaceAfterColon);
    if (!first) text += "\r\n";
    text += line;
    first = false;
  }
}

// Counts from 1; an index outside the list fails instead of returning null.
CMIMEField* CMIMEHeader::GetField(long index) {
  if (index < 1 || index > GetFieldCount()) Failure(kBadIndexFailure, SpecifyMsg(kDataErrors, kBadIndexFailure));
  return fields[std::size_t(index - 1)].get();
}

// Returns the first field of that name, compared without regard to case, or null. The header still
// owns it, so the pointer is good only until the field is removed or the header goes.
CMIMEField* CMIMEHeader::GetField(const char* name) {
  for (auto& field : fields)
    if (field->NameMatches(name)) return field.get();
  return nullptr;
}

CString CMIMEHeader::GetFieldValueOrEmpty(const char* name, unsigned char decode) {
  CMIMEField* field = GetField(name);
  if (!field) return CString();
  return decode ? EmbeddedEncodingDecode(field->GetValue()) : field->GetValue();
}

// The header takes ownership and will delete the field: it must come from new and belong to no
// other header.
CMIMEField* CMIMEHeader::AddField(CMIMEField* field) {
  fields.emplace_back(field);
  return field;
}

CMIMEField* CMIMEHeader::AddField(const char* name, const char* value) {
  CheckName(name);
  return AddField(new CMIMEField(name, SafeValue(value).c_str()));
}

CMIMEField* CMIMEHeader::AddField(const char* line) {
  auto* field = new CMIMEField(SafeValue(line).c_str());
  return AddField(field);
}

CMIMEField* CMIMEHeader::PrependField(CMIMEField* field) {
  fields.emplace(fields.begin(), field);
  return field;
}

// Changes the first field of that name where it stands, so the order is kept; further fields of
// the same name are left alone. Adds a field at the end when there is none.
CMIMEField* CMIMEHeader::SetField(const char* name, const char* value) {
  CheckName(name);
  if (CMIMEField* field = GetField(name)) {
    field->SetValue(SafeValue(value).c_str());
    return field;
  }
  return AddField(new CMIMEField(name, SafeValue(value).c_str()));
}

// Deletes the field, after which the caller's pointer must not be used. A field that is not in
// this header is left untouched.
void CMIMEHeader::RemoveField(CMIMEField* field) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it->get() == field) {
      fields.erase(it);
      return;
    }
  }
}

// Appends copies behind the fields already present, even where the names are the same.
void CMIMEHeader::CopyFromHeader(CMIMEHeader& other) {
  for (auto& field : other.fields) fields.emplace_back(new CMIMEField(*field));
}

// The object's address, which tells apart two headers that exist at the same time and are stamped
// within the same tick.
unsigned long CMIMEHeader::Number() const { return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)); }

void CMIMEHeader::MakeBoundary() {
  boundary = ("VQ_" + std::to_string(plat::TickCount()) + "_" + std::to_string(Number())).c_str();
}

CMIMEField* CMIMEHeader::MakeFieldDate() {
  const LongDateRec now = MyLongSecondsToDate(GetLongDateTime());
  const int m = GetGMTOffsetMinutes();
  // Turns minutes into the hhmm form of the date line: 330 gives 330 + 5 × 40 = 530, written
  // +0530. Division rounds towards zero, so -210 gives -210 - 120 = -330, written -0330.
  const int zone = m + (m / 60) * 40;
  // dayOfWeek runs from 1 = Sunday; the names from Monday.
  const char* day = kDays[(now.dayOfWeek + 5) % 7];
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %+05d", day, now.day, kMonths[(now.month - 1) % 12],
                now.year, now.hour, now.minute, now.second, zone);
  return new CMIMEField("Date", text);
}

// The new field is not in the header yet; it belongs to the caller until it is passed to AddField
// or PrependField.
CMIMEField* CMIMEHeader::MakeFieldMessageID(const char* domain) {
  const std::string value = "<VQ-" + std::to_string(plat::TickCount()) + "." + std::to_string(Number()) + "@" +
                            SafeValue(domain) + ">";
  return new CMIMEField("Message-ID", value.c_str());
}

CMIMEField* CMIMEHeader::MakeFieldUserAgent() {
  return new CMIMEField("User-Agent", "Vendiquill Office v" VQ_VERSION " Macintosh");
}

void CMIMEHeader::SetContentType(const char* type) { SetField("Content-Type", type); }

void CMIMEHeader::SetContentTransferEncoding(const char* encoding) { SetField("Content-Transfer-Encoding", encoding); }

void CMIMEHeader::SetContentTypeAndCharset(const char* type, const char* charset) {
  // SetField runs the finished value through SafeValue again. The fold survives this because
  // spaces follow its line end.
  const std::string value = SafeValue(type) + ";" + kFold + "charset=\"" + SafeValue(charset) + "\"";
  SetField("Content-Type", value.c_str());
}

void CMIMEHeader::MakeTypeMulti(const char* type) {
  // An existing boundary is kept, whether read, copied or made earlier, so repeated calls name the
  // same one.
  if (boundary.IsEmpty()) MakeBoundary();
  const std::string value = SafeValue(type) + "; boundary=\"" + Str(boundary) + "\"";
  SetField("Content-Type", value.c_str());
}

void CMIMEHeader::MakeTypeAttachment(const char* name, const char* encoding, unsigned long creator,
                                     unsigned long type) {
  CString value("application/octet-stream");
  if (name && *name) {
    value += "; name=\"";
    value += SafeValue(name).c_str();
    value += "\"";
  }
  // Zero stands for "not known", and the parameter is then left out.
  if (creator) AppendHexParam(value, "x-mac-creator", long(creator));
  if (type) AppendHexParam(value, "x-mac-type", long(type));
  SetField("Content-Type", value);
  SetField("Content-Disposition", "attachment");
  SetField("Content-Transfer-Encoding", encoding);
}

void CMIMEHeader::AppendHexParam(CString& text, const char* param, long value) {
  char hex[16];
  // Always eight digits: 255 gives 000000ff. The mask drops the upper half where long has 64 bits,
  // which a negative value would otherwise fill with f's.
  std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(value) & 0xFFFFFFFFul);
  text += "; ";
  text += kFold;
  text += param ? param : "";
  text += "=\"";
  text += hex;
  text += "\"";
}

unsigned char CMIMEHeader::IsContentType(const char* part) {
  CMIMEField* field = GetField("Content-Type");
  if (!field) return false;
  // Finds the part anywhere in the value and in either case, so a main type such as "multipart/"
  // is enough.
  return StringOffset(part, TrimString(field->GetValue()), true) >= 0;
}

CString CMIMEHeader::GetContentType() {
  CMIMEField* field = GetField("Content-Type");
  return field ? TrimString(field->GetValue()) : CString();
}

CString CMIMEHeader::GetContentTransferEncoding() {
  CMIMEField* field = GetField("Content-Transfer-Encoding");
  return field ? TrimString(field->GetValue()) : CString();
}

CString CMIMEHeader::GetContentCharset() {
  CMIMEField* field = GetField("Content-Type");
  if (!field) return CString();
  CString charset;
  field->GetValueParam(charset, "charset");
  return TrimString(charset);
}

// Reads the date as universal time by its own zone and answers in this machine's local time, in
// seconds since 1904. Returns false, with seconds untouched, only when there is no Date field.
unsigned char CMIMEHeader::GetFieldDate(LongDateTime* seconds) {
  CMIMEField* field = GetField("Date");
  if (!field) return false;
  std::string v = Str(field->GetValue());
  // Drops the weekday, which is optional and not needed.
  if (const std::size_t comma = v.find(','); comma != std::string::npos) v = v.substr(comma + 1);
  v = v.substr(std::min(v.size(), v.find_first_not_of(' ')));
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at <= v.size() && words.size() < 5) {
    const std::size_t space = v.find(' ', at);
    words.push_back(v.substr(at, space == std::string::npos ? std::string::npos : space - at));
    if (space == std::string::npos) break;
    at = space + 1;
  }
  // Missing words become empty and read as 0, so the indexes below are valid for a short date too.
  words.resize(5);
  const long day = std::strtol(words[0].c_str(), nullptr, 10);
  const long month = GetMonth(words[1].c_str());
  long year = std::strtol(words[2].c_str(), nullptr, 10);
  // Short years are completed: 24 becomes 2024, 98 becomes 1998, and 2024 stays.
  if (year < 70)
    year += 2000;
  else if (year < 1900)
    year += 1900;
  long hms[3] = {0, 0, 0};
  {
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
      // Each number ends at its colon; a time without seconds, such as "14:05", leaves them at 0.
      hms[i] = std::strtol(words[3].c_str() + std::min(from, words[3].size()), nullptr, 10);
      const std::size_t colon = words[3].find(':', from);
      if (colon == std::string::npos) break;
      from = colon + 1;
    }
  }
  const long zone = std::strtol(words[4].c_str(), nullptr, 10);
  // Undoes the hhmm form: 530 gives 530 - 5 × 40 = 330 minutes, and -330 gives -210. A word such
  // as GMT reads as 0.
  const long zoneMinutes = zone - (zone / 100) * 40;
  const LongDateTime universal =
      LongDateToSeconds(int(year), int(month), int(day), int(hms[0]), int(hms[1]), int(hms[2])) - zoneMinutes * 60;
  // The offset in force at that moment, not today's.
  const std::time_t moment = std::time_t(universal - kUnixEpoch);
  std::tm local{};
  localtime_r(&moment, &local);
  *seconds = universal + local.tm_gmtoff;
  return true;
}

// Counts from 1, unlike MimeMonth; an unknown name gives 1, so the result is always a valid month.
long CMIMEHeader::GetMonth(const char* name) {
  for (int i = 0; i < 12; ++i)
    if (CompareCStrings(kMonths[i], name ? name : "", true) == 0) return i + 1;
  return 1;
}

// Day 0 is Monday; outside 0 to 6 the text is empty.
const char* CMIMEHeader::MimeDay(long day) { return day >= 0 && day < 7 ? kDays[day] : ""; }

const char* CMIMEHeader::MimeMonth(long month) { return month >= 0 && month < 12 ? kMonths[month] : ""; }
