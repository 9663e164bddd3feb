/*
 * Groups copies of invoice lines by supplier, each group being a name and a list of pick lines
 * that it owns. AddProd builds a pick line from a live line and takes over its supplier text and
 * cost at that moment; from then on the pick line answers its cost wherever a retail price is
 * asked. AddProd does not look for duplicates, so a caller wanting one pick line per product asks
 * FindPickEntry first.
 */
#include "quotes/records/CPickSupplier.h"

#include <cstring>

#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "store/stream/CDBStream.h"

namespace {

constexpr OSType kAEClassQuoteBundle = FourCC("qBnO");

// A bundle becomes a pick line that keeps the bundle's tag and class; a tag not named here makes
// nothing.
CDBObject* MakePickEntry(unsigned short tag, long /*masterData*/) {
  if (tag == kTagQuoteEntry) return new CPickEntry;
  if (tag == kTagQuoteBundle) return new CPickEntry(kTagQuoteBundle, kAEClassQuoteBundle);
  return nullptr;
}

// Byte 0 is the length, so unequal lengths are settled before memcmp and bytes past the text never
// count.
bool SamePString(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

bool SameRef(const FileRef& a, const FileRef& b) {
  return a.parID == b.parID && SamePString(a.name, b.name) && SamePString(a.vName, b.vName);
}

CObjectList* NewPickLines() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(MakePickEntry);
  return list;
}

}  // namespace

CDBObject* MakePickSupplier(unsigned short tag, long /*masterData*/) {
  return tag == kTagPickSupplier ? new CPickSupplier : nullptr;
}

CPickEntry::CPickEntry() : CQuoteEntry() {}

CPickEntry::CPickEntry(unsigned short tag, OSType aeClass) : CQuoteEntry(tag, aeClass) {}

CPickEntry::CPickEntry(CQuoteEntry* line) : CQuoteEntry(*line) {
  // MakePickEntry knows no variation tag, so a variation goes on as an ordinary line.
  if (classTag == kTagQuoteVariation) classTag = kTagQuoteEntry;
  if (auto* invoiceLine = static_cast<CInvoiceEntry*>(line->GetBasedOn(kClassCInvoiceEntry)))
    SetQty(invoiceLine->GetOrderedQuantity());
  // FindPickEntry compares this code with a line's draw code, so the two must come from the same
  // call.
  SetProdCode(line->GetDrawProdCode());
  itsSupplierText = line->GetSupplierText();
  SetStoredCost(line->GetCost(), true);
}

void* CPickEntry::GetBasedOn(short classId) {
  return classId == kClassCPickEntry ? this : CQuoteEntry::GetBasedOn(classId);
}

// Inherited sums that start from GetRetail, such as GetQtyPrice, therefore start from the cost,
// whatever price type is asked.
double CPickEntry::GetRetail(long /*priceType*/) { return GetCost(); }

void CPickEntry::StoreDB(CDBStream* stream) {
  CQuoteEntry::StoreDB(stream);
  stream->StoreCString(itsSupplierText);
}

void CPickEntry::LoadDB(CDBStream* stream) {
  CQuoteEntry::LoadDB(stream);
  stream->LoadCString(itsSupplierText);
}

CPickSupplier::CPickSupplier() : CDBObject(kTagPickSupplier), itsLines(NewPickLines()) {}

CPickSupplier::CPickSupplier(const CString& name) : CPickSupplier() { itsName = name; }

CPickSupplier::CPickSupplier(const CPickSupplier& other)
    : CDBObject(other), itsName(other.itsName), itsLines(other.itsLines->Copy()) {}

CPickSupplier::~CPickSupplier() = default;

void* CPickSupplier::GetBasedOn(short classId) {
  return classId == kClassCPickSupplier ? this : CDBObject::GetBasedOn(classId);
}

CPickEntry* CPickSupplier::GetNthPickEntry(long n) { return static_cast<CPickEntry*>(itsLines->NthItem(n)); }

CPickEntry* CPickSupplier::FindPickEntry(CQuoteEntry* line) {
  FileRef lineRef{};
  line->GetFileSpec(&lineRef);
  for (long i = 1; i <= itsLines->GetNumItems(); ++i) {
    CPickEntry* pick = GetNthPickEntry(i);
    FileRef ref{};
    pick->GetFileSpec(&ref);
    if (std::strcmp(pick->GetProdCode(), line->GetDrawProdCode()) == 0 && SameRef(ref, lineRef))
      return pick;
  }
  return nullptr;
}

CPickEntry* CPickSupplier::AddProd(CQuoteEntry* line) {
  auto* pick = new CPickEntry(line);
  itsLines->Append(pick);
  return pick;
}

void CPickSupplier::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(itsName);
  itsLines->StoreDB(stream);
}

// Name and lines are read into locals first, so a read that throws leaves both members as they
// were.
void CPickSupplier::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  CString name;
  stream->LoadCString(name);
  std::unique_ptr<CObjectList> lines(NewPickLines());
  lines->LoadDB(stream);
  itsName = name;
  itsLines = std::move(lines);
}
