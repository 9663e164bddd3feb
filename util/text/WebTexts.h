#pragma once
// Small texts for contacts, tags and the web: the domain of an address, a
// customer's phone numbers, clean phone numbers, the words of a contact
// name, attribute values out of tags and parameter lines, query
// parameters, and the merge-field tags the user pastes into templates.
// Texts are UTF-8 and every offset counts bytes.
//
// Functions that answer `const CString&` write into strings this module
// owns (main thread only); the caller copies the result before the next
// call of the same kind.

#include "framework/core/CString.h"

// The domain of an e-mail or web address, lower-cased: what follows the
// last ":" or "/" (or the "@", which ends the search), with a leading
// "www." dropped from a web address. Two results are kept in turn, so two
// domains may be held at once; the third call overwrites the first.
const CString& MakeDomain(const char* address);

// For every non-empty line of `numbers` (lines ended by CR): a CR when
// `text` is not empty, then the label, a space and the number.
void AddAddressNumbers(const CString& label, const CString& numbers, CString& text);

// What the phone list needs of a customer; the contacts layer implements
// it. Address indexes count from 1.
class CustomerPhoneSource {
 public:
  virtual ~CustomerPhoneSource() = default;
  virtual long GetNumAddresses() = 0;
  // The address used when none is asked for.
  virtual long GetBestDefaultIndex() = 0;
  // One number per line, lines ended by CR.
  virtual CString GetPhone(long addressIndex) = 0;
  virtual CString GetWholeContact(long addressIndex) = 0;
};

// Appends the numbers of the chosen address (0: the best default one),
// labelled with its whole contact name, then those of every other address
// in order.
void AppendCustsPhoneNumbers(CustomerPhoneSource* customer, CString& text, long addressIndex);

// Removes every space, "(", ")" and "-" in place.
void DropSpaces(char* text);

// The first word (up to the first space or CR, or the whole text) and the
// rest after that one separating character.
void SplitWholeContact(const char* text, CString& first, CString& rest);

// The text after a leading double or single quote up to the next quote of
// either kind; without a leading quote, up to the first space, tab, LF or
// CR. The result is the module's shared quoted-text string.
const CString& CollectQuotedText(const char* text);
// The value of the attribute `name` (exact case) in a tag: after the next
// "=" and any white space, read as CollectQuotedText reads. The empty
// string when the name does not occur or no "=" follows it.
const CString& ExtractTagField(const char* name, const char* tag);

// The value after the first "=" up to a CR, an LF or the end; a quote
// starts a quoted value that the next quote ends (only the double quote
// with `doubleQuotesOnly`, else either kind); unquoted, a semicolon ends
// the value once something was taken. No "=" gives an empty value.
void ExtractParamValue(CString& out, const char* text, bool doubleQuotesOnly);

// The text for a web query: a space becomes "+", letters, digits, "-",
// "." and "_" stay, and every other byte (each byte of a character beyond
// ASCII) becomes "%" and two upper-case hexadecimal digits.
CString EncodeParam(const char* text);

// A custom property's name as tags and menus name it: without "<", ">",
// "%", double quotes and full stops.
CString GetSafeVQPropName(const char* name);

// Appends the merge-field tag <vq id="group.field">.
void AddFieldToText(CString& text, const char* field, const char* group);
// The same with the field name from string list `listId`.
void AddFieldToText(CString& text, short listId, short index, const char* group);

// The office's custom contact properties, live ones only, in their order;
// the properties file implements it.
class CustomPropertyNames {
 public:
  virtual ~CustomPropertyNames() = default;
  virtual long GetNumProperties() = 0;
  // n from 1.
  virtual CString NthPropertyName(long n) = 0;
};

// The office's properties, set by the application once its properties file
// is open; none (no custom properties) until then. Not owned.
void SetOfficePropertyNames(CustomPropertyNames* names);
CustomPropertyNames* GetOfficePropertyNames();

// String lists of the merge-field words.
constexpr short kMergeGroupWords = 2321;
constexpr short kMergeMiscWords = 2322;
constexpr short kMergeMyselfWords = 2323;
constexpr short kMergeCustomerWords = 2325;

// Every merge-field tag, one a line, lines separated by CR: the customer's
// 38 fields, the user's 8 own details, the 3 date and time fields and the
// office's custom properties.
CString MergeFieldNamesText(CustomPropertyNames* properties);
// MergeFieldNamesText of the office's properties, put on the clipboard.
void CopyMergeFieldNames();
