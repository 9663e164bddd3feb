/*
 * Stores and loads the office's defaults record with its label colours. Storing writes one current
 * layout, while loading follows the stream's version and hands what older layouts kept here, such
 * as users or the last invoice number, to the owning document's other parts.
 */
#include "documents/office/CPropsDocDefs.h"

#include "documents/office/CLabelColour.h"
#include "documents/office/CPricePrefsBase.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "store/stream/CDBStream.h"

namespace {
// Version limits of the record's layout: "Below" excludes the number itself, "From" and "To"
// include it.
constexpr long kRectOnlyBelow = 44;
constexpr long kWordFrom = 60;
constexpr long kOldUsersBelow = 62;
constexpr long kInvoiceFrom = 45;
constexpr long kInvoiceTo = 47;
constexpr long kLabelsFrom = 79;

}  // namespace

CDBObject* CPropsDoc_labelColours(unsigned short tag, long) {
  return tag == kTagLabelColour ? new CLabelColour : nullptr;
}

CObjectList* NewLabelList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CPropsDoc_labelColours);
  return list;
}

CPropsDocDefs::CPropsDocDefs(CPropsDoc* anOwner)
    : CDBResObject(kTagPropsDefs, FourCC("pDDf"), kRecPropsDefs, false, false), owner(anOwner), labels(NewLabelList()) {
  SetResID(kPropsDefsID);
}

CPropsDocDefs::~CPropsDocDefs() = default;

void CPropsDocDefs::SetLabels(CObjectList* list) { labels.reset(list); }

void CPropsDocDefs::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  // The order must match what LoadDB reads for versions from kLabelsFrom on.
  stream->StoreLong(word);
  stream->StoreUnsignedLong(bits);
  labels->StoreDB(stream);
}

// The blocks are read in stored order. Version 46, for example, has no word and bits, then old
// user entries, then the last invoice number, and gets the system labels.
void CPropsDocDefs::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  if (version < kRectOnlyBelow) {
    Rect r;
    stream->LoadRect(&r);
    if (owner) owner->Users()->SetPropsWindowRect(r);
    return;
  }
  if (version >= kWordFrom) {
    long w = 0;
    unsigned long b = 0;
    stream->LoadLong(&w);
    stream->LoadUnsignedLong(&b);
    word = w;
    bits = b;
  }
  if (version < kOldUsersBelow && owner) {
    // Marked changed so that the entries taken over are saved with the document.
    if (owner->Users()->ReadOldUserEntries(stream) > 0) owner->SetChanged(true);
  }
  if (version >= kInvoiceFrom && version <= kInvoiceTo) {
    long last = 0;
    stream->LoadLong(&last);
    if (owner && owner->GetPricePrefs()) owner->GetPricePrefs()->SetLastInvoiceNum(last);
  }
  if (version >= kLabelsFrom) {
    // Read into a list of its own, so a failing load leaves the present labels in place.
    std::unique_ptr<CObjectList> read(NewLabelList());
    read->LoadDB(stream);
    labels = std::move(read);
  } else {
    // Emptied first, because MakeSystemLabels is meant for an empty list.
    labels->DisposeItems();
    if (owner) owner->MakeSystemLabels();
  }
}
