/*
 * Cuts pieces out of addresses, tags and contact texts by byte scans, and builds query and
 * merge-field texts. The characters searched for are ASCII, so a scan cannot match inside a
 * multi-byte UTF-8 character. ExtractTagField finds where a value starts and leaves its end to
 * CollectQuotedText, whose module string it then answers. MergeFieldNamesText joins word lists and
 * custom property names through AddFieldToText, and CopyMergeFieldNames puts the result on the
 * clipboard.
 */
#include "util/text/WebTexts.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/resources/Resources.h"
#include "util/system/SystemServices.h"
#include "util/text/LineScan.h"

namespace {


CString gMakeDomainBuffer[2];
int gMakeDomainIndex = 1;  // so that the first call writes string 0
// Overwritten by each CollectQuotedText call, including those made through ExtractTagField.
CString gCollectQuotedText;
CustomPropertyNames* gOfficePropertyNames = nullptr;

bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == CR || c == LF; }
bool IsW(char c) { return c == 'w' || c == 'W'; }

CString IndexedString(short listId, short index) {
  std::string s;
  plat::GetIndString(s, listId, index);
  return CString(s.c_str(), long(s.size()));
}

// One tag a line for fields 1..count of a word list, under one group.
void AppendGroup(CString& text, const CString& group, short fieldList, short count) {
  // List entries count from 1. The CR goes in front of a tag and only when text is already there,
  // so groups join without blank lines or a trailing CR.
  for (short i = 1; i <= count; ++i) {
    if (!text.IsEmpty()) text += "\r";
    AddFieldToText(text, fieldList, i, group);
  }
}

}  // namespace

const CString& MakeDomain(const char* address) {
  const std::string_view text = address ? address : "";
  const std::size_t n = text.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == ':' || c == '/') {
      start = i + 1;
    } else if (c == '@') {
      start = i + 1;
      // More than four bytes must remain, so text[i + 3], read below as text[start], lies inside
      // the text.
      break;
    } else if (n - i > 4 && IsW(c) && IsW(text[i + 1]) && IsW(text[i + 2])) {
      start = i + 3;
      if (text[start] == '.') ++start;
    }
  }
  // Flips between 0 and 1, so the string answered by the previous call stays intact.
  gMakeDomainIndex = 1 - gMakeDomainIndex;
  CString& out = gMakeDomainBuffer[gMakeDomainIndex];
  out.SetStr(text.data() + start, long(n - start));
  out.ToLower();
  return out;
}

void AddAddressNumbers(const CString& label, const CString& numbers, CString& text) {
  const std::string_view all(static_cast<const char*>(numbers), std::size_t(numbers.length()));
  std::size_t from = 0;
  // The bound includes the size itself; a last line without a CR sets `from` to size + 1, which
  // ends the loop. Empty lines add nothing.
  while (from <= all.size()) {
    std::size_t end = all.find(CR, from);
    if (end == std::string_view::npos) end = all.size();
    if (end > from) {
      if (!text.IsEmpty()) text += "\r";
      text += label;
      text += " ";
      text.CatStr(all.data() + from, long(end - from));
    }
    from = end + 1;
  }
}

void AppendCustsPhoneNumbers(CustomerPhoneSource* customer, CString& text, long addressIndex) {
  if (!customer) return;
  const long chosen = addressIndex > 0 ? addressIndex : customer->GetBestDefaultIndex();
  const long count = customer->GetNumAddresses();
  // An index out of range puts no address first; the loop below then lists them all in order.
  if (chosen >= 1 && chosen <= count)
    AddAddressNumbers(customer->GetWholeContact(chosen), customer->GetPhone(chosen), text);
  for (long i = 1; i <= count; ++i)
    if (i != chosen) AddAddressNumbers(customer->GetWholeContact(i), customer->GetPhone(i), text);
}

void DropSpaces(char* text) {
  if (!text) return;
  // The write position never passes the read position, so the text can be packed within its own
  // buffer.
  char* out = text;
  for (const char* p = text; *p; ++p)
    if (*p != ' ' && *p != '(' && *p != ')' && *p != '-') *out++ = *p;
  *out = 0;
}

// "Ann Lee" gives "Ann" and "Lee". Only one separator is taken, so a second space would stay at
// the front of `rest`.
void SplitWholeContact(const char* text, CString& first, CString& rest) {
  const std::string_view s = text ? text : "";
  const std::size_t end = s.find_first_of(" \r");
  if (end == std::string_view::npos) {
    first.SetStr(s.data(), long(s.size()));
    rest = "";
    return;
  }
  first.SetStr(s.data(), long(end));
  rest.SetStr(s.data() + end + 1, long(s.size() - end - 1));
}

const CString& CollectQuotedText(const char* text) {
  const std::string_view s = text ? text : "";
  std::size_t start = 0;
  std::size_t end = 0;
  if (!s.empty() && IsQuote(s[0])) {
    start = 1;
    end = s.find_first_of("\"'", start);
  } else {
    end = s.find_first_of(" \t\n\r");
  }
  // Without a closing quote or white space the value runs to the end of the text.
  if (end == std::string_view::npos) end = s.size();
  gCollectQuotedText.SetStr(s.data() + start, long(end - start));
  return gCollectQuotedText;
}

const CString& ExtractTagField(const char* name, const char* tag) {
  if (!name || !*name || !tag) return gEmptyString;
  const char* found = std::strstr(tag, name);
  if (!found) return gEmptyString;
  // The search starts behind the name, so an "=" in front of it does not count.
  const char* equals = std::strchr(found + std::strlen(name), '=');
  if (!equals) return gEmptyString;
  const char* value = equals + 1;
  while (*value && IsWhite(*value)) ++value;
  return CollectQuotedText(value);
}

void ExtractParamValue(CString& out, const char* text, bool doubleQuotesOnly) {
  out = "";
  const char* equals = text ? std::strchr(text, '=') : nullptr;
  if (!equals) return;
  std::string value;
  bool quoted = false;
  // In `a= "x;y"` the space is collected first, the opening quote discards it, and the semicolon
  // inside the quotes is kept, giving "x;y".
  for (const char* p = equals + 1; *p && *p != CR && *p != LF; ++p) {
    const bool quote = *p == '"' || (!doubleQuotesOnly && *p == '\'');
    if (quoted) {
      if (quote) break;
      value += *p;
    } else if (quote) {
      quoted = true;
      value.clear();
    } else if (*p == ';' && !value.empty()) {
      break;
    } else {
      value += *p;
    }
  }
  out.SetStr(value.data(), long(value.size()));
}

CString EncodeParam(const char* text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    // The unsigned value keeps both table indexes within 0 to 15 for bytes above 127. "&" is 0x26
    // and becomes "%26".
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ') {
      out += '+';
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return CString(out.c_str(), long(out.size()));
}

// Quotes, full stops and ">" have a meaning of their own in the tag that AddFieldToText builds:
// the full stop parts group from field, and the quotes enclose both.
CString GetSafeVQPropName(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p; ++p)
    if (*p != '<' && *p != '>' && *p != '%' && *p != '"' && *p != '.') out += *p;
  return CString(out.c_str(), long(out.size()));
}

// A null group or field is written as empty, leaving the full stop in place.
void AddFieldToText(CString& text, const char* field, const char* group) {
  text += "<vq id=\"";
  text += group ? group : "";
  text += ".";
  text += field ? field : "";
  text += "\">";
}

void AddFieldToText(CString& text, short listId, short index, const char* group) {
  AddFieldToText(text, IndexedString(listId, index), group);
}

void SetOfficePropertyNames(CustomPropertyNames* names) { gOfficePropertyNames = names; }

CustomPropertyNames* GetOfficePropertyNames() { return gOfficePropertyNames; }

// The built-in groups come first, in a fixed order, and null `properties` simply ends the text
// there. Property names pass through GetSafeVQPropName before they enter a tag.
CString MergeFieldNamesText(CustomPropertyNames* properties) {
  CString text;
  AppendGroup(text, IndexedString(kMergeGroupWords, 1), kMergeCustomerWords, 38);
  AppendGroup(text, IndexedString(kMergeGroupWords, 6), kMergeMyselfWords, 8);
  AppendGroup(text, IndexedString(kMergeGroupWords, 7), kMergeMiscWords, 3);
  if (properties) {
    const CString group = IndexedString(kMergeGroupWords, 8);
    for (long i = 1, n = properties->GetNumProperties(); i <= n; ++i) {
      if (!text.IsEmpty()) text += "\r";
      AddFieldToText(text, GetSafeVQPropName(properties->NthPropertyName(i)), group);
    }
  }
  return text;
}

void CopyMergeFieldNames() { CopyTextToClip(MergeFieldNamesText(gOfficePropertyNames)); }
