/*
 * Keeps the office's price record in memory and reconciles it with the one on file. Additions go
 * into the owned lists and are also noted in addedCurrencies and addedTypes. SaveEdit has a
 * temporary object filled from the file, merges the noted additions into it, applies the edit and
 * adopts the result back here, which clears the notes. Entries pass between preference objects as
 * copies, so each object owns its own. StoreDB and LoadDB must agree on field order, also because
 * SaveEdit and AdoptFrom copy through the stored form.
 */
#include "products/records/CPricePrefs.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/CException.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/stream/CDBStream.h"

namespace {

// Stream versions that added the numbering and the currencies.
constexpr long kPricePrefsNumbering = 61;
constexpr long kPricePrefsCurrencies = 66;
// The default price type's name.
constexpr short kPricePrefsTexts = 2060;
constexpr short kDefaultPriceTypeNameItem = 15;

std::string PriceText(CString& text) { return static_cast<const char*>(text); }

// `to` takes `from`'s stored form.
void CopyPriceStored(CDBObject& from, CDBObject& to) {
  // Overwrites `to` in place, so pointers to it stay valid, but carries only what StoreDB writes.
  CDBStream out(kStreamVersion);
  from.StoreDB(&out);
  CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
  to.LoadDB(&in);
}

// The list's objects replaced by copies of `from`'s.
void ReplacePriceListWithCopies(CObjectList& list, CObjectList& from) {
  // `from` must be another list, since `list` is emptied before copying starts.
  list.DisposeItems();
  for (long i = 1; i <= from.GetNumItems(); ++i) list.Append(from.NthItem(i)->Copy());
}

CExchangeRate* AsPriceCurrency(CDBObject* object) { return dynamic_cast<CExchangeRate*>(object); }

}  // namespace

CDBObject* MakePriceTypeEntry(unsigned short tag, long) {
  return tag == kTagPriceType ? new CPriceType : nullptr;
}

CDBObject* MakeCurrencyEntry(unsigned short tag, long) {
  return tag == kTagNumberFormat ? new CExchangeRate(CLocale::Current()) : nullptr;
}

// A null text or an entry of another class matches nothing.
bool CPricePrefs_FindCurrencyByCode(CDBObject* entry, long text) {
  CExchangeRate* currency = AsPriceCurrency(entry);
  return currency && text && std::string(static_cast<const char*>(currency->GetCode())) ==
                                 reinterpret_cast<const char*>(text);
}

bool CPricePrefs_FindPriceTypeByName(CDBObject* entry, long text) {
  auto* type = dynamic_cast<CPriceType*>(entry);
  return type && text && PriceText(type->GetName()) == reinterpret_cast<const char*>(text);
}

bool CPricePrefs_FindTaxByCode(CDBObject* entry, long text) { return CSalesTax_FindReal(entry, text); }

CPricePrefs* OfficePricePrefs() {
  CPropsDoc* doc = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return doc ? dynamic_cast<CPricePrefs*>(doc->GetPricePrefs()) : nullptr;
}

CPricePrefs::CPricePrefs()
    : taxes(std::make_unique<CSalesTaxGroupEnsam>(false)),
      priceTypes(std::make_unique<CObjectList>(true, false, false, false)),
      currencies(std::make_unique<CObjectList>(true, false, false, false)),
      retired(std::make_unique<CObjectList>(true, false, false, false)) {
  // Loading needs these factories to make entries from their tags; `retired` has none because it
  // is never stored or loaded.
  priceTypes->SetMasterProc(MakePriceTypeEntry);
  currencies->SetMasterProc(MakeCurrencyEntry);
}

CPricePrefs::~CPricePrefs() = default;

CExchangeRate* CPricePrefs::FindCurrencyByCode(const char* code) {
  return AsPriceCurrency(currencies->FirstSuccess1(CPricePrefs_FindCurrencyByCode, reinterpret_cast<long>(code)));
}

CPriceType* CPricePrefs::FindPriceTypeByName(const CString& name) {
  const char* text = name;
  return static_cast<CPriceType*>(
      priceTypes->FirstSuccess1(CPricePrefs_FindPriceTypeByName, reinterpret_cast<long>(text)));
}

// 0 can stand for "not found" because NewPriceTypeID never gives it out.
long CPricePrefs::FindPriceTypeByName(const char* name) {
  CPriceType* type = FindPriceTypeByName(CString(name ? name : ""));
  return type ? type->GetID() : 0;
}

CPriceType* CPricePrefs::FindPriceTypeByID(long id) {
  for (long i = 1; i <= priceTypes->GetNumItems(); ++i) {
    auto* type = static_cast<CPriceType*>(priceTypes->NthItem(i));
    if (type->GetID() == id) return type;
  }
  return nullptr;
}

CSalesTax* CPricePrefs::FindTaxByCode(const CString& code) { return taxes->FindTaxByCode(code); }

long NewPriceTypeID(const char* name, CObjectList* types) {
  const std::string text = name ? name : "";
  // The name as a length-prefixed text, padded to four bytes, read with
  // the length byte lowest.
  std::uint32_t start = std::uint32_t(std::min<std::size_t>(text.size(), 255));
  // "Retail" gives the bytes 6, 'R', 'e', 't', so 0x74655206, and the first id tried is
  // 0x74655207. "Return" starts from the same value and, with that id taken, gets 0x74655208.
  for (std::size_t i = 0; i < 3; ++i)
    start |= std::uint32_t(i < text.size() ? static_cast<unsigned char>(text[i]) : 0xA5u) << (8 * (i + 1));
  const auto inUse = [types](long id) {
    for (long i = 1; types && i <= types->GetNumItems(); ++i)
      if (static_cast<CPriceType*>(types->NthItem(i))->GetID() == id) return true;
    return false;
  };
  // Taken as a signed 32-bit number, so ids can be negative: "A" starts at 0xA5A54101.
  long candidate = static_cast<long>(static_cast<std::int32_t>(start));
  // From -2, -1 or 0 the next step would land on a reserved id, so it jumps to 2. The unsigned
  // addition lets the largest id wrap round instead of overflowing.
  do {
    // -1, 0 and 1 never name a stored type.
    candidate = candidate >= -2 && candidate <= 0 ? 2 : static_cast<std::int32_t>(std::uint32_t(candidate) + 1);
  } while (inUse(candidate));
  return candidate;
}

long CPricePrefs::NewPriceTypeID(const char* name) { return ::NewPriceTypeID(name, priceTypes.get()); }

void CPricePrefs::MakeDefaults() {
  std::string name;
  if (!plat::GetIndString(name, kPricePrefsTexts, kDefaultPriceTypeNameItem) || name.empty()) name = "Retail";
  // Not noted in addedTypes: MergeUnsavedInto passes the defaults on only when the file has no
  // price type at all.
  priceTypes->Append(new CPriceType(name.c_str(), NewPriceTypeID(name.c_str())));
  if (taxes->IsEmpty()) MakeDefaultTaxGroup(taxes.get(), 0);
}

CDBObject* CPricePrefs::FindCurrency(const char* code) { return FindCurrencyByCode(code); }

// Does not look for an existing entry, so call FindCurrency first. The list owns the returned
// object.
CDBObject* CPricePrefs::AddCurrency(const char* code) {
  auto* currency = new CExchangeRate(CLocale::Current());
  currency->SetCode(code);
  currencies->Append(currency);
  addedCurrencies.insert(code ? code : "");
  return currency;
}

CPriceType* CPricePrefs::AddPriceType(const char* name, long id) {
  auto* type = new CPriceType(name ? name : "", id);
  priceTypes->Append(type);
  addedTypes.insert(id);
  return type;
}

void CPricePrefs::MergeUnsavedInto(CPricePrefsBase& onFile) {
  auto* file = dynamic_cast<CPricePrefs*>(&onFile);
  if (!file) return CPricePrefsBase::MergeUnsavedInto(onFile);
  // Only currencies this program added: one it merely still has may have
  // been deleted by another user since.
  for (const std::string& code : addedCurrencies)
    if (CExchangeRate* mine = FindCurrencyByCode(code.c_str()); mine && !file->FindCurrencyByCode(code.c_str()))
      file->currencies->Append(mine->Copy());
  // Price types this program added (a price list naming a type the office
  // lacked), unless the file has one of that id by now.
  if (!file->priceTypes->IsEmpty())
    for (long id : addedTypes)
      if (CPriceType* mine = FindPriceTypeByID(id); mine && !file->FindPriceTypeByID(id))
        file->priceTypes->Append(mine->Copy());
  // A file without price types gets the defaults this program made.
  if (file->priceTypes->IsEmpty()) {
    // Takes the whole list, added types included. Had the loop above put an added type into an
    // empty file, the file would no longer be empty here and the defaults would be lost.
    ReplacePriceListWithCopies(*file->priceTypes, *priceTypes);
    if (file->taxes->IsEmpty()) ReplacePriceListWithCopies(*file->taxes, *taxes);
  }
}

void CPricePrefs::AdoptFrom(CPricePrefsBase& onFile) {
  auto* file = dynamic_cast<CPricePrefs*>(&onFile);
  if (!file) return CPricePrefsBase::AdoptFrom(onFile);
  lastInvoiceNum = file->lastInvoiceNum;
  lastQuoteNum = file->lastQuoteNum;
  numberWidth = file->numberWidth;
  ReplacePriceListWithCopies(*taxes, *file->taxes);
  // Taxes and price types are made anew, so pointers to them from before this call must not be
  // used afterwards.
  ReplacePriceListWithCopies(*priceTypes, *file->priceTypes);
  // Callers hold currencies (a price list's setting asks for one by code):
  // a currency the file still has keeps its object, and one it no longer
  // has stays alive, out of the list, until these preferences go.
  std::vector<CDBObject*> kept;
  // With USD and EUR here and EUR and GBP on file, the EUR object is updated and kept, GBP is
  // copied and USD is retired, leaving EUR and GBP in the file's order.
  for (long i = 1; i <= file->currencies->GetNumItems(); ++i) {
    CExchangeRate* theirs = AsPriceCurrency(file->currencies->NthItem(i));
    CExchangeRate* mine = theirs ? FindCurrencyByCode(theirs->GetCode()) : nullptr;
    if (mine) {
      CopyPriceStored(*theirs, *mine);
      // Taken out at once, so that what remains after the loop is just what the file dropped, and
      // a repeated code cannot match the same object twice.
      currencies->Remove(mine);
      kept.push_back(mine);
    } else {
      kept.push_back(file->currencies->NthItem(i)->Copy());
    }
  }
  while (!currencies->IsEmpty()) {
    CDBObject* gone = currencies->NthItem(1);
    currencies->DeleteItem(1);
    retired->Append(gone);
  }
  for (CDBObject* currency : kept) currencies->Append(currency);
  addedCurrencies.clear();
  addedTypes.clear();
}

void CPricePrefs::ApplyEdit(const PricePrefsEdit& edit) {
  if (edit.taxes) ReplacePriceListWithCopies(*taxes, *edit.taxes);
  if (edit.priceTypes) ReplacePriceListWithCopies(*priceTypes, *edit.priceTypes);
  // Makes new currency objects. For the shared record this happens in SaveEdit's temporary copy,
  // and AdoptFrom then brings the values into the objects callers hold.
  if (edit.currencies) ReplacePriceListWithCopies(*currencies, *edit.currencies);
  // Tests whether a number was given, not its value, so 0 can be set.
  if (edit.lastInvoiceNum) lastInvoiceNum = *edit.lastInvoiceNum;
  if (edit.lastQuoteNum) lastQuoteNum = *edit.lastQuoteNum;
  if (edit.numberWidth) numberWidth = *edit.numberWidth;
}

void CPricePrefs::SaveEdit(CPropsDoc* doc, const PricePrefsEdit& edit) {
  if (!doc || doc->GetPricePrefs() != this) {
    // Not the office's: nobody else shares this copy.
    ApplyEdit(edit);
    SetResState(kResStateChanged, true);
    return;
  }
  CPricePrefs onFile;
  CopyPriceStored(*this, onFile);  // what stays when the file has no record yet
  const bool unsaved = GetResState(kResStateChanged);
  // The merge comes before the edit, so a list given in the edit has the last word, even over
  // additions made here.
  doc->UpdateRecord(&onFile, [&] {
    if (unsaved) MergeUnsavedInto(onFile);
    onFile.ApplyEdit(edit);
    return true;
  });
  // Reached only when the update did not fail; until then this copy and its changed state are
  // untouched.
  AdoptFrom(onFile);
  SetResState(kResStateChanged, false);
  NoteOfficeTaxes(*this);
}

// Fields of later versions follow the older ones, which lets LoadDB stop early on an old record.
void CPricePrefs::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreLong(lastInvoiceNum);
  taxes->StoreDB(stream);
  priceTypes->StoreDB(stream);
  stream->StoreLong(lastQuoteNum);
  stream->StoreShort(numberWidth);
  currencies->StoreDB(stream);
}

void CPricePrefs::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  stream->LoadLong(&lastInvoiceNum);
  LoadTaxes(stream);
  priceTypes->LoadDB(stream);
  const long version = stream->GetVersionNum();
  if (version >= kPricePrefsNumbering) {
    // Read into locals so that a record ending between the two numbers leaves neither half taken:
    // both go back to -1 and 4.
    long quote = -1;
    short width = 4;
    try {
      stream->LoadLong(&quote);
      stream->LoadShort(&width);
    } catch (const CException&) {
      // Some version 61 records end before their numbering.
      if (version != kPricePrefsNumbering) throw;
      quote = -1;
      width = 4;
    }
    lastQuoteNum = quote;
    numberWidth = width;
  }
  if (version >= kPricePrefsCurrencies) currencies->LoadDB(stream);
}

void CPricePrefs::LoadTaxes(CDBStream* stream) {
  unsigned char tag[2] = {};
  // Only looks ahead; the tag stays in the stream for whichever LoadDB reads the list.
  stream->LookNextPart(tag, sizeof tag);
  if ((tag[0] << 8 | tag[1]) != kTagObjectList) return taxes->LoadDB(stream);
  // Records written before the office's taxes were a group of their own
  // hold them in a plain list.
  CObjectList plain(true, false, false, false);
  plain.SetMasterProc(MakeSalesTaxEntry);
  plain.LoadDB(stream);
  taxes->DisposeItems();
  while (!plain.IsEmpty()) {
    CDBObject* tax = plain.NthItem(1);
    // Leaves the plain list before joining the group, so that only one list holds the tax when
    // `plain` is destroyed.
    plain.DeleteItem(1);
    taxes->Append(tax);
  }
}
