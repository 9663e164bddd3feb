#pragma once
// What a report line may be about: every kind of object with the fields
// it offers, each with the type of its value, the office's custom
// properties after them, the privilege each kind and field asks for, and
// which tests a chosen entry allows.

#include <set>
#include <string>

#include "documents/base/CSearchLine.h"

class CArray;
class CPropsDoc;

// One entry of the vocabulary: a kind, a field of it and the field's value
// type; kind and field 0 stand for nothing chosen. Kept by value in arrays,
// ten bytes each.
#pragma pack(push, 2)
struct FilterEntry {
  OSType kind;
  OSType field;
  short type;
};
#pragma pack(pop)
static_assert(sizeof(FilterEntry) == 10);

// The number of built-in entries.
constexpr long kBuiltInFilterCount = 167;

// A new empty vocabulary array, growing three entries at a time.
CArray* NewFilterList();
// Appends one entry.
void AddFilter(CArray* list, OSType kind, OSType field, short type);
// Entry n (from 1) of the array.
FilterEntry GetFilter(CArray* list, long n);
// Appends the 167 built-in entries, kind by kind, in the order the kind
// table lists them.
void AppendBuiltInFilters(CArray* list);

// The property codes met while the office's properties were added whose
// string id is longer than four characters; such a property is named once
// in the error log and left out.
using SkippedPropertyIDs = std::set<std::string>;
// Appends the person properties under "1CDA" and then "1CAd", then the
// company properties under "1Con", each pass in property order; a code of
// fewer than four characters is padded with zero bytes. Answers whether a
// property has the code `selectedField`.
bool AppendPropFilters(CArray* list, CPropsDoc* props, OSType selectedField, SkippedPropertyIDs* skipped);

// The function privilege a line of the kind asks for; 0 for none.
long KindPrivilege(OSType kind);
// The privilege its field asks for besides; 0 for none.
long FieldPrivilege(OSType field);

// Which items of the test popup (1 to 10) a chosen entry allows: none
// without an entry; all for a text entry of a single-value line; else only
// equal, less, greater and their negations. `current` becomes 2 when it is
// not allowed and an entry is chosen, else 0.
void EnableMatchItems(const FilterEntry& entry, OSType calc, bool allowed[11], short* current);

// What the value-choice popup beside the text field offers for a field:
// nothing while columns are edited (the test popup hidden); a text
// property's own choices when it has a list of them; the salespeople for
// the salesperson fields; the preset titles (list 1000) or jobs (1001),
// shown once the list holds a text; nothing for any other field.
enum class ValueChoices { kNone, kPropertyChoices, kSalespeople, kTitles, kJobs };
ValueChoices ValueChoicesFor(OSType field, bool editingConditions, CPropsDoc* props);
