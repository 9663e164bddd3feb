// Matching customers against find criteria (and each other, for the
// duplicate search) and the order the customer table sorts by. Both read
// the customers' list entries only, so no customer file is opened.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/CException.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/dates/DateText.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"
#include "util/text/Collation.h"
#include "util/text/WebTexts.h"

namespace customer_doc_match {

CPropsDoc* MatchProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

long NumProperties() {
  CPropsDoc* props = MatchProps();
  return props ? props->GetNumProperties() : 0;
}

CString LabelName(CCustomer* customer) {
  CPropsDoc* props = MatchProps();
  return props ? props->GetLabelNameByIndex(customer->GetLabel()) : CString("");
}

// Phone, fax and post code are compared without their spacing.
CString Spaceless(CString text) {
  std::string bytes(static_cast<const char*>(text));
  DropSpaces(bytes.data());
  return CString(bytes.c_str());
}

// The text of fields 1 to 21 at an address (0 the default), as stored.
CString FieldText(CCustomer* c, long field, long index) {
  switch (field) {
    case kCustFieldName: return c->GetName();
    case kCustFieldCode: return c->GetCode();
    case 3: return c->GetWholeContact(index);
    case 4: return c->GetContactLast(index);
    case 5: return c->GetContactTitle(index);
    case 6: return c->GetContactJob(index);
    case kCustFieldPhone: return c->GetPhone(index);
    case kCustFieldFax: return c->GetFax(index);
    case 9: return c->GetEMail(index);
    case 10: return c->GetWebSite(index);
    case 11: return c->GetSalesman(index);
    case 12: return c->GetNotes(index);
    case 13: return c->GetWholeAddress(index, 1);
    case 14: return c->GetAddr1(index);
    case 15: return c->GetAddr2(index);
    case kCustFieldPostCode: return c->GetPostCode(index);
    case 17: return c->GetTown(index);
    case 18: return c->GetState(index);
    case 19: return c->GetCountry(index);
    case kCustFieldFolder: return c->GetFolderName();
    case kCustFieldLabel: return LabelName(c);
    default: return CString("");
  }
}

// A property's value at an address id (0 the company) as its text: the
// text the list entry keeps for it, or the loaded value's.
CString PropValueText(CCustomer* c, const char* code, long addressID, bool* found) {
  if (c->IsLoaded()) {
    auto* value = static_cast<CCustPropValue*>(c->FindPropValueByCode(code, addressID));
    *found = value != nullptr;
    return value ? value->GetValueName() : CString("");
  }
  return c->FindTextPropValueByCode(code, addressID, found);
}

bool HasPropValue(CCustomer* c, const char* code, long addressID) {
  bool found = false;
  (void)PropValueText(c, code, addressID, &found);
  return found;
}

// The address id whose value a per-person property shows: the first
// address, in address order, that has one; -1 when none has.
long FirstAddressWithValue(CCustomer* c, const char* code) {
  const long count = c->GetNumAddresses();
  for (long i = 1; i <= count; ++i) {
    const long id = c->GetAddrIDByIndex(i);
    if (HasPropValue(c, code, id)) return id;
  }
  return -1;
}

bool IsDateType(short type) { return type == kPropDateTime || type == kEntryOldDateType; }

}  // namespace customer_doc_match

using namespace customer_doc_match;

// ---- Values and matching

bool CCustomerDoc::GetMatchInfo(CCustomer* c, long index, long field, short* kind, LongDateTime* date,
                                double* number, CString& text, bool* single) {
  *kind = kMatchKindText;
  *single = false;
  text = "";
  if (c->GetDataDepth() == kCustDepthReference) return false;
  switch (field) {
    case kCustFieldName:
    case kCustFieldCode:
    case kCustFieldFolder:
    case kCustFieldLabel:
      text = FieldText(c, field, 0);
      *single = true;
      return false;
    case kCustFieldLastContact:
    case kCustFieldPendingContact:
      text = c->GetLastMemo(field == kCustFieldLastContact);
      *single = true;
      return false;
    default:
      break;
  }
  if (field > kCustFieldProperty) {
    const long n = field - kCustFieldProperty;
    if (n > NumProperties()) return false;
    CCustPropBase* prop = MatchProps()->NthProperty(n);
    const CString code = prop->GetStringID();
    const long addressID = prop->IsPersonLevel() ? FirstAddressWithValue(c, code) : 0;
    if (addressID < 0) return false;
    bool found = false;
    const short type = prop->GetPropType();
    if (type == kPropNumber) {
      const double value = c->FindNumPropValueByCode(code, addressID, &found);
      if (found) {
        *kind = kMatchKindNumber;
        *number = value;
      }
    } else if (IsDateType(type)) {
      const plat::SInt64 value = c->FindDatePropValueByCode(code, addressID, &found);
      if (found) {
        *kind = kMatchKindDate;
        *date = value;
      }
    } else {
      text = PropValueText(c, code, addressID, &found);
    }
    return false;
  }
  if (field >= kCustFieldFirstAddress && field <= kCustFieldLastAddress) {
    text = FieldText(c, field, index);
    if (field == kCustFieldPhone || field == kCustFieldFax || field == kCustFieldPostCode) text = Spaceless(text);
  }
  return c->GetNumAddresses() > index;
}

CString CCustomerDoc::DuplicateText(short kind, LongDateTime date, double number, const CString& text) {
  CString value;
  switch (kind) {
    case kMatchKindNumber:
      MakeCompareNumberValue(number, &value);
      break;
    case kMatchKindDate:
      value = MakeCompareDateValue(date, 0).c_str();
      break;
    case kMatchKindText:
      value = text;
      break;
    default:
      break;
  }
  return value;
}

bool CCustomerDoc::HasDuplicate(CCustomer* customer, long field, const CString& value, CObjectList* list) {
  if (!list) return false;
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    auto* other = static_cast<CCustomer*>(list->NthItem(i));
    if (other == customer) continue;
    if (gWaiter) gWaiter->DoWait();
    if (IsMatchCustomer(other, field, kMatchEqual, value, list)) return true;
  }
  return false;
}

bool CCustomerDoc::IsMatchCustomer(CCustomer* c, long field, short mode, const char* text, CObjectList* list) {
  if (field == kCustFieldAny) {
    for (long f = kCustFieldName; f <= kCustFieldLastAddress; ++f)
      if (IsMatchCustomer(c, f, mode, text, list)) return true;
    for (long n = NumProperties(); n >= 1; --n)
      if (IsMatchCustomer(c, kCustFieldProperty + n, mode, text, list)) return true;
    return false;
  }
  for (long i = 1;; ++i) {
    short kind = kMatchKindText;
    LongDateTime date = 0;
    double number = 0;
    CString value;
    bool single = false;
    const bool more = GetMatchInfo(c, i, field, &kind, &date, &number, value, &single);
    bool matched = false;
    if (mode == kMatchDuplicates) {
      const CString shown = DuplicateText(kind, date, number, value);
      matched = !shown.IsEmpty() && HasDuplicate(c, field, shown, list);
    } else if (kind == kMatchKindDate) {
      matched = CompareDateMatch(text, date, mode, 0);
    } else if (kind == kMatchKindNumber) {
      matched = CompareNumberMatch(text, number, mode);
    } else if (kind == kMatchKindText) {
      matched = CompareStringMatch(text, value, mode);
    }
    if (matched) {
      if (!single) c->SetFoundAddr(i);
      return true;
    }
    if (!more) return false;
  }
}

// ---- Sorting

short CompareProps(long k, CCustomer* a, CCustomer* b) {
  const long n = k + 1;
  if (n < 1 || n > NumProperties()) return 0;
  CCustPropBase* prop = MatchProps()->NthProperty(n);
  const CString code = prop->GetStringID();
  long idA = 0, idB = 0;
  bool hasA = false, hasB = false;
  if (prop->IsPersonLevel()) {
    const long countA = a->GetNumAddresses(), countB = b->GetNumAddresses();
    for (long i = 1; i <= std::max(countA, countB) && !hasA && !hasB; ++i) {
      if (i <= countA) {
        idA = a->GetAddrIDByIndex(i);
        hasA = HasPropValue(a, code, idA);
      }
      if (i <= countB) {
        idB = b->GetAddrIDByIndex(i);
        hasB = HasPropValue(b, code, idB);
      }
    }
  } else {
    hasA = HasPropValue(a, code, 0);
    hasB = HasPropValue(b, code, 0);
  }
  if (!hasA && !hasB) return 0;
  if (!hasB) return -1;
  if (!hasA) return 1;
  const short type = prop->GetPropType();
  if (type == kPropNumber)
    return CompareDoubles(a->FindNumPropValueByCode(code, idA), b->FindNumPropValueByCode(code, idB));
  if (type == kPropYesNo)
    return CompareLongs(a->FindBooleanPropValueByCode(code, idA), b->FindBooleanPropValueByCode(code, idB));
  if (IsDateType(type))
    return CompareDates(a->FindDatePropValueByCode(code, idA), b->FindDatePropValueByCode(code, idB));
  bool found = false;
  const CString textA = PropValueText(a, code, idA, &found);
  const CString textB = PropValueText(b, code, idB, &found);
  return CompareCStrings(textA, textB, false);
}

CString CustomerFieldText(CCustomer* customer, long field, long index) { return FieldText(customer, field, index); }

short CCustomerDoc_CompareCusts(CCustomer* a, CCustomer* b, long key) {
  const bool aBare = a->GetDataDepth() == kCustDepthReference;
  const bool bBare = b->GetDataDepth() == kCustDepthReference;
  // Customers without list data go last, and compare equal among
  // themselves so that the order stays consistent for the sort.
  if (aBare && bBare) return 0;
  if (bBare) return -1;
  if (aBare) return 1;
  if (key >= kCustFieldProperty) return CompareProps(key - kCustFieldProperty, a, b);
  if (key >= kCustFieldName && key <= kCustFieldFolder)
    return CompareCStrings(FieldText(a, key, 0), FieldText(b, key, 0), true);
  if (key == kCustFieldLabel) {
    if (a->GetLabel() == b->GetLabel()) return 0;
    return CompareCStrings(LabelName(a), LabelName(b), true);
  }
  if (key == kCustFieldLastContact || key == kCustFieldPendingContact) {
    const bool last = key == kCustFieldLastContact;
    try {
      const short byTime = CompareDates(a->GetLastMemoTime(last), b->GetLastMemoTime(last));
      if (byTime != 0) return byTime;
      return CompareCStrings(a->GetLastMemo(last), b->GetLastMemo(last), true);
    } catch (const CException& e) {
      if (e.Code() == kErrNoCustomerTable) return 0;
      throw;
    }
  }
  return 0;
}

// ---- Sorting a whole list

namespace customer_doc_match {

// What one customer's place in the order depends on, read once: the
// comparison of two customers reads their list entries each time, and a
// sort makes n log n comparisons of n customers.
struct SortKeyOf {
  CCustomer* customer = nullptr;
  bool bare = false;  // no list data: after every other customer
  std::u32string text;  // a text field, a label's name or a property's text, prepared, then ranked
  // The ranks of the text's first characters, 0 past its end: sixteen of
  // 8 bits when every rank fits in 8 bits, else eight of 16 bits when they
  // fit in 16. Most comparisons end here, without reaching for the text.
  std::uint64_t head[2] = {0, 0};
  bool whole = false;  // the head holds the whole text
  short label = 0;
  // A property: the address index where the customer's first value lies
  // (0 a company value), kNoValue without one; the value by its type.
  long valueAt = 0;
  double number = 0;
  long yesNo = 0;
  LongDateTime date = 0;
};

constexpr long kNoValue = std::numeric_limits<long>::max();

enum class KeyKind { text, label, property, none };

struct SortContext {
  KeyKind kind = KeyKind::none;
  short propType = 0;
};

// What a comparison reads of one key first, kept side by side with the
// others while sorting; the rest is reached through `key` on a tie.
struct SortSlot {
  std::uint64_t head[2] = {0, 0};  // the key's head
  double number = 0;
  long valueAt = 0;
  const SortKeyOf* key = nullptr;
  bool bare = false;
  bool whole = false;  // the key's head holds its whole text
};

// Two ranked texts: their heads, then code by code.
int CompareRanked(const SortSlot& x, const SortSlot& y) {
  for (int i = 0; i < 2; ++i)
    if (x.head[i] != y.head[i]) return x.head[i] < y.head[i] ? -1 : 1;
  // Equal heads, one of them the whole text: the other ends there too, as
  // the head holds 0 past a text's end.
  if (x.whole || y.whole) return 0;
  const int c = x.key->text.compare(y.key->text);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareSlots(const SortSlot& x, const SortSlot& y, const SortContext& how) {
  if (x.bare && y.bare) return 0;
  if (y.bare) return -1;
  if (x.bare) return 1;
  switch (how.kind) {
    case KeyKind::text: return CompareRanked(x, y);
    case KeyKind::label:
      if (x.key->label == y.key->label) return 0;
      return CompareRanked(x, y);
    case KeyKind::property:
      // The first address index where either has a value decides who has
      // one; both there: their values.
      if (x.valueAt == kNoValue && y.valueAt == kNoValue) return 0;
      if (x.valueAt != y.valueAt) return x.valueAt < y.valueAt ? -1 : 1;
      if (how.propType == kPropNumber) return CompareDoubles(x.number, y.number);
      if (how.propType == kPropYesNo) return CompareLongs(x.key->yesNo, y.key->yesNo);
      if (IsDateType(how.propType)) return CompareDates(x.key->date, y.key->date);
      return CompareRanked(x, y);
    case KeyKind::none: return 0;
  }
  return 0;
}

// Reads the key of property `prop` (its code `code`) of one customer, as
// CompareProps finds the value it compares.
void ReadPropertyKey(SortKeyOf* key, CCustPropBase* prop, const char* code, short type) {
  CCustomer* c = key->customer;
  // One look-up answers both whether the value is there and what it is.
  const auto read = [&](long id) {
    bool found = false;
    if (type == kPropNumber) {
      key->number = c->FindNumPropValueByCode(code, id, &found);
    } else if (type == kPropYesNo) {
      key->yesNo = c->FindBooleanPropValueByCode(code, id, &found);
    } else if (IsDateType(type)) {
      key->date = c->FindDatePropValueByCode(code, id, &found);
    } else {
      const CString text = PropValueText(c, code, id, &found);
      if (found) key->text = CollationCharacters(static_cast<const char*>(text), false);
    }
    return found;
  };
  key->valueAt = kNoValue;
  if (prop->IsPersonLevel()) {
    const long count = c->GetNumAddresses();
    for (long i = 1; i <= count; ++i) {
      if (read(c->GetAddrIDByIndex(i))) {
        key->valueAt = i;
        break;
      }
    }
  } else if (read(0)) {
    key->valueAt = 0;
  }
}

// Ranks the texts of the keys and fills in their heads.
void RankTexts(std::vector<SortKeyOf>& keys) {
  std::vector<std::u32string*> texts;
  texts.reserve(keys.size());
  for (SortKeyOf& k : keys) texts.push_back(&k.text);
  const char32_t highest = RankPrepared(texts);
  if (highest > 0xFFFF) return;
  const unsigned bits = highest > 0xFF ? 16 : 8;
  const std::size_t perWord = 64 / bits;
  for (SortKeyOf& k : keys) {
    for (std::size_t word = 0; word < 2; ++word) {
      std::uint64_t head = 0;
      for (std::size_t i = word * perWord; i < (word + 1) * perWord; ++i)
        head = (head << bits) | (i < k.text.size() ? std::uint64_t(k.text[i]) : 0);
      k.head[word] = head;
    }
    k.whole = k.text.size() <= 2 * perWord;
  }
}

}  // namespace customer_doc_match

bool CCustomerDoc_SortCustomers(CVoidPtrArray* array, long key, bool ascending) {
  const long n = array->GetNumItems();
  if (n < 2) return false;
  SortContext how;
  CCustPropBase* prop = nullptr;
  CString code;
  if (key >= kCustFieldName && key <= kCustFieldFolder) {
    how.kind = KeyKind::text;
  } else if (key == kCustFieldLabel) {
    how.kind = KeyKind::label;
  } else if (key >= kCustFieldProperty) {
    const long number = key - kCustFieldProperty + 1;
    if (number >= 1 && number <= NumProperties()) {
      how.kind = KeyKind::property;
      prop = MatchProps()->NthProperty(number);
      code = prop->GetStringID();
      how.propType = prop->GetPropType();
    }
  } else if (key == kCustFieldLastContact || key == kCustFieldPendingContact) {
    // The memo dates read data that may not be loaded: compared pair by pair.
    auto compare = [](void* a, void* b, void* k) {
      return int(CCustomerDoc_CompareCusts(static_cast<CCustomer*>(a), static_cast<CCustomer*>(b), *static_cast<long*>(k)));
    };
    return SortItMerge(array, compare, &key, ascending);
  }
  // Any other key leaves only the customers without list data to move.
  std::vector<SortKeyOf> keys(static_cast<std::size_t>(n));
  for (long i = 1; i <= n; ++i) {
    SortKeyOf& k = keys[std::size_t(i - 1)];
    k.customer = static_cast<CCustomer*>(array->NthItem(i));
    k.bare = k.customer->GetDataDepth() == kCustDepthReference;
    if (!k.bare) {
      switch (how.kind) {
        case KeyKind::text: k.text = CollationCharacters(static_cast<const char*>(FieldText(k.customer, key, 0)), true); break;
        case KeyKind::label:
          k.label = k.customer->GetLabel();
          k.text = CollationCharacters(static_cast<const char*>(LabelName(k.customer)), true);
          break;
        case KeyKind::property: ReadPropertyKey(&k, prop, code, how.propType); break;
        case KeyKind::none: break;
      }
    }
  }
  RankTexts(keys);
  std::vector<SortSlot> byKey(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    byKey[i] = {{keys[i].head[0], keys[i].head[1]}, keys[i].number, keys[i].valueAt, &keys[i], keys[i].bare, keys[i].whole};
  SortValuesMerge(&byKey, [&](const SortSlot& a, const SortSlot& b) {
    return ascending ? CompareSlots(a, b, how) : CompareSlots(b, a, how);
  });
  bool moved = false;
  for (std::size_t i = 0; i < keys.size(); ++i) moved = moved || byKey[i].key != &keys[i];
  if (!moved) return false;
  for (long i = 1; i <= n; ++i) {
    CCustomer* customer = byKey[std::size_t(i - 1)].key->customer;
    if (array->NthItem(i) != customer) array->SetArrayItem(customer, i);
  }
  return true;
}
