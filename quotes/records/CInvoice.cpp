/*
 * Turns a quote into an invoice and keeps the picking list, which groups the invoice's products by
 * supplier. Conversion runs through the quote's lines, updating the customer's properties and
 * passing each line to AddToPickList, which either raises the quantity of an existing entry or
 * files a new one under a supplier. RebuildPickingList repeats that filing from the binder's
 * current lines. StoreContent and LoadContent handle the fields in one fixed order, with the
 * stream's version deciding which of them are present.
 */
#include "quotes/records/CInvoice.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceObject.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CPickSupplier.h"
#include "store/objects/StoreIds.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace {

constexpr long kVersionOldTaxRate = 41;
constexpr long kVersionNoOldWord = 52;
constexpr long kVersionSplitBundles = 69;

constexpr short kQuoteTexts = 2073;
// The user's switch that lists bundles on the picking list as their items.
constexpr unsigned char kSplitBundlesWord = 3;
constexpr unsigned long kSplitBundlesMask = 4;
constexpr short kNoSupplier = 27;

CObjectList* NewPickingList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(MakePickSupplier);
  return list;
}

// The supplier lines of a line's product, first to the first empty one.
std::vector<CString> SupplierLines(CQuoteEntry* line);

// Only a to z are changed, so accented letters still have to match exactly. Null counts as an
// empty text.
std::string Upper(const char* text) {
  std::string out(text ? text : "");
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

}  // namespace

// The group for products without a supplier is found by this text like any other group, so a
// supplier of the same name shares it.
CString NoSupplierName() {
  std::string name;
  plat::GetIndString(name, kQuoteTexts, kNoSupplier);
  return CString(name.c_str());
}

CInvoice::CInvoice() : CQuoteObject(kTagInvoice, kClassInvoice, kRecInvoice), itsPickingList(NewPickingList()) {
  itsBinder.reset(NewBinder());
  itsBinder->SetContainer(this);
}

CInvoice::CInvoice(const CInvoice& other)
    : CQuoteObject(other),
      itsPickingList(other.itsPickingList->Copy()),
      itsSupplierOrdRef(other.itsSupplierOrdRef),
      itsStage(other.itsStage),
      itsSplitBundles(other.itsSplitBundles) {}

CInvoice::CInvoice(CQuoteObject& quote)
    : CQuoteObject(quote.ConvertibleBody()), itsPickingList(NewPickingList()) {
  // Without user preferences bundles are not split.
  itsSplitBundles = gUserPrefs && gUserPrefs->GetPrefAttr(kSplitBundlesWord, kSplitBundlesMask);
  // Every later group goes in at position 1, so this one ends up last.
  AddNewSupplier(NoSupplierName());
  const BodyKind invoiceKind{kTagInvoice, kClassInvoice, kRecInvoice, MakeBinderInvoicePage, MakeInvoicePageLine};
  BecomeConverted(
      quote, invoiceKind, [](CQuoteEntry& line) { return std::make_unique<CInvoiceEntry>(line); },
      [this](CQuoteEntry& line, CQuoteEntry& invoiceLine) {
        // The quantity comes from the new invoice line, while the picking list is fed with the
        // quote's own line.
        AddProductProps(&line, invoiceLine.GetQty());
        AddQuoteEntryToPickList(&line);
      });
  SetUserTexts(nullptr);
}

void CInvoice::AddProductProps(CQuoteEntry* line, double quantity) {
  CCustomer* customer = GetCustomerOrNull();
  CPriceObject* product = customer ? line->GetObject() : nullptr;
  if (!product || !product->HasContactProps()) return;
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (!props) return;
  CObjectList* names = product->GetContactProps();
  for (long n = 1; n <= names->GetNumItems(); ++n) {
    auto* named = static_cast<CDBEventObj*>(names->NthItem(n)->GetBasedOn(kClassCDBEventObj));
    if (!named) continue;
    const CString code = named->GetStringID();
    // A definition deleted since the product named it is passed over.
    CCustPropBase* definition = props->FindProperty(code);
    if (!definition) continue;
    if (CCustPropValueBase* value = customer->FindPropValueByCode(code, 0)) {
      // A number adds up: a customer holding 3 who is invoiced 2 more ends at 5. A value of
      // another kind is removed and then added anew from its definition.
      if (value->GetPropType() == kPropNumber) {
        value->SetNumber(value->GetNumber() + quantity);
        continue;
      }
      customer->RemovePropValue(dynamic_cast<CCustPropValue*>(value));
    }
    if (definition->IsPersonLevel())
      customer->AddNewPropValue(definition, 0);
    else
      customer->AddNewPropValue(definition);
  }
}

CInvoice::~CInvoice() = default;

CInvoice* CInvoice::Copy() { return new CInvoice(*this); }

CBinderQuote* CInvoice::NewBinder() { return new CBinderQuote(MakeBinderInvoicePage); }

CQuoteHeader* CInvoice::GetHeader() { return GetInvoiceHeader(); }

CInvoiceHeader* CInvoice::GetInvoiceHeader() {
  CCustomer* customer = GetCustomerOrNull();
  if (!customer) return nullptr;
  // The resource id is tried first when there is one; otherwise, or when it finds nothing, the
  // element id decides. The cast answers null if the header found that way is not an invoice's.
  if (resID != 0) {
    if (CInvoiceHeader* header = customer->FindInvoiceHeaderByRes(resID)) return header;
  }
  return dynamic_cast<CInvoiceHeader*>(customer->FindInvoiceHeaderByID(GetDBElementID()));
}

CPickSupplier* CInvoice::GetNthSupplier(long n) {
  return static_cast<CPickSupplier*>(itsPickingList->NthItem(n));
}

// The newest group comes first: adding A and then B to a new list gives B, A. The group stays in
// the list, so the pointer must not be used after RebuildPickingList has disposed of the items.
CPickSupplier* CInvoice::AddNewSupplier(const CString& name) {
  auto* group = new CPickSupplier(name);
  itsPickingList->InsertAt(group, 1);
  return group;
}

// Does not answer null: a missing group is added. "Acme" and "ACME" share one group, which keeps
// the spelling it was made with.
CPickSupplier* CInvoice::FindSupplierByName(const CString& name) {
  const std::string wanted = Upper(name);
  for (long i = 1; i <= itsPickingList->GetNumItems(); ++i) {
    CPickSupplier* group = GetNthSupplier(i);
    if (Upper(group->GetName()) == wanted) return group;
  }
  return AddNewSupplier(name);
}

void CInvoice::AddQuoteEntryToPickList(CDBObject* object) { AddToPickList(object, nullptr); }

void CInvoice::AddToPickList(CDBObject* object, const CString* knownSupplier) {
  auto* line = static_cast<CQuoteEntry*>(object->GetBasedOn(kClassCQuoteEntry));
  if (!line) return;
  // All groups are searched before a supplier is chosen, so a product already listed stays where
  // it is: 2 picked and 3 more give one entry of 5.
  for (long i = 1; i <= itsPickingList->GetNumItems(); ++i) {
    if (CPickEntry* pick = GetNthSupplier(i)->FindPickEntry(line)) {
      pick->SetQty(pick->GetQty() + line->GetQty());
      return;
    }
  }
  const std::vector<CString> suppliers = SupplierLines(line);
  // Every supplier of the product gets a group, though the entry goes only into the first one's.
  // For suppliers A and B in a new list this leaves B, A, with the entry in A.
  for (const CString& supplier : suppliers) FindSupplierByName(supplier);
  // The product's own first supplier wins, then the supplier known from the old list, then the
  // group without a supplier.
  CPickSupplier* group = FindSupplierByName(!suppliers.empty() ? suppliers.front()
                                            : knownSupplier   ? *knownSupplier
                                                              : NoSupplierName());
  group->AddProd(line);
}

void CInvoice::RebuildPickingList() {
  // A line whose product cannot be reached now (its price list is not
  // open) stays with the supplier the list had it under, so rebuilding
  // loses no supplier of a stored invoice.
  std::vector<std::pair<CDBObject*, CString>> known;
  // The names are copied out now, since the groups holding them are about to be disposed of. A
  // line that still has supplier texts needs no such note.
  itsBinder->ForEachLine([&](CDBObject* object) {
    auto* line = static_cast<CQuoteEntry*>(object->GetBasedOn(kClassCQuoteEntry));
    if (!line || !SupplierLines(line).empty()) return;
    for (long i = 1; i <= itsPickingList->GetNumItems(); ++i)
      if (GetNthSupplier(i)->FindPickEntry(line)) {
        known.emplace_back(object, GetNthSupplier(i)->GetName());
        return;
      }
  });
  // Emptying comes first because AddToPickList adds to entries it finds: a line of 5 would
  // otherwise be counted as 10. Groups return only as lines call for them, so a supplier no line
  // leads to drops out.
  itsPickingList->DisposeItems();
  itsBinder->ForEachLine([&](CDBObject* object) {
    const CString* supplier = nullptr;
    for (const auto& [line, name] : known)
      if (line == object) supplier = &name;
    AddToPickList(object, supplier);
  });
}

// From stage 2 on the invoice reports no costs of any kind.
long CInvoice::GetCostCount(short kind) { return itsStage > 1 ? 0 : CQuoteObject::GetCostCount(kind); }

void CInvoice::SetStage(short stage) {
  itsStage = stage;
  itsBinder->ForEachLine([stage](CDBObject* object) {
    if (auto* line = static_cast<CInvoiceEntry*>(object->GetBasedOn(kClassCInvoiceEntry))) line->SetStage(stage);
  });
}

// The order here has to match the reads in LoadContent, as the values are read back by position.
void CInvoice::StoreContent(CDBStream* stream) {
  CQuoteObject::StoreContent(stream);
  itsPickingList->StoreDB(stream);
  stream->StoreFileRef(&itsSupplierOrdRef);
  stream->StoreBoolean(itsSplitBundles);
}

void CInvoice::LoadContent(CDBStream* stream) {
  CQuoteObject::LoadContent(stream);
  const long version = stream->GetVersionNum();
  // An old default tax rate: lines of such a body would need new tax
  // groups, which these records do not make, so the body keeps its bytes.
  if (version < kVersionOldTaxRate) Failure(kErrQuoteFormKept, 0);
  // Versions 41 to 51 hold one more long here; it is read and dropped to keep the following reads
  // in place. Version 45 has this word but no bundle flag, version 60 has neither, and version 69
  // has only the flag.
  if (version < kVersionNoOldWord) {
    unsigned long ignored = 0;
    stream->LoadUnsignedLong(&ignored);
  }
  // Read into locals and handed over once all reads are done, so a failure part way leaves the
  // picking list, the reference and the bundle flag as they were.
  std::unique_ptr<CObjectList> picking(NewPickingList());
  picking->LoadDB(stream);
  FileRef ref{};
  stream->LoadFileRef(&ref);
  unsigned char split = 0;
  if (version >= kVersionSplitBundles) stream->LoadBoolean(&split);
  itsPickingList = std::move(picking);
  itsSupplierOrdRef = ref;
  itsSplitBundles = split;
  // The lines just loaded take on the stage the invoice holds.
  SetStage(itsStage);
}

namespace {

// Splits at CR, LF or CR LF and stops at the first empty line: "A", CR LF, "B", CR, CR, "C" gives
// A and B. A text that starts with a line break gives nothing.
std::vector<CString> SupplierLines(CQuoteEntry* line) {
  std::vector<CString> lines;
  // Held in a local, since the pointer walked below points into it.
  CString text = line->GetSupplierText();
  const char* at = text;
  std::string current;
  for (const char* c = at; c && *c; ++c) {
    if (*c == '\r' || *c == '\n') {
      if (current.empty()) break;
      lines.emplace_back(current.c_str());
      current.clear();
      // The LF of a CR LF pair is skipped; taken by itself it would look like an empty line and
      // end the list.
      if (*c == '\r' && c[1] == '\n') ++c;
    } else {
      current += *c;
    }
  }
  // The last line may have no break after it.
  if (!current.empty()) lines.emplace_back(current.c_str());
  return lines;
}

}  // namespace
