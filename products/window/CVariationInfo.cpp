/*
 * Edits a product's variations and its property list in two tables on one page, with a name field
 * and a matrix button for the variation being shown. Dropped objects are read from the drag's
 * stream, turned into quote lines, variations or property codes and handed to one of the tables;
 * edits of the name and the button go through ProviderChanged to the variation table's
 * CollectLine. The displaying flag keeps the page's own filling of fields from being taken for the
 * user's edits. ProductGoing must run before the product goes away, since the page holds a bare
 * pointer to it.
 */
#include "products/window/CVariationInfo.h"

#include <cstring>
#include <memory>
#include <string>

#include "contacts/records/CCustProp.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CProdVariation.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CVariationTable.h"
#include "quotes/records/CQuoteEntry.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/C7IconButton.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CToggleWind.h"
#include "util/help/HelpLauncher.h"

namespace variation_info {

constexpr long kVarPageWidth = 212;
constexpr long kVarPageHeight = 240;
constexpr long kCmdVarHelp = 1998;
constexpr short kHelpChapter = 112;
constexpr short kHelpSection = 116;
// A button's state changed.
constexpr long kButtonStateChanged = 2004;
constexpr short kVarMessages = 2060;
constexpr short kTooManyMatrix = 21;

// What may be dropped on the page.
constexpr unsigned short kTagProduct = 48;
constexpr unsigned short kTagCatItem = 54;
constexpr unsigned short kTagQuoteLine = 55;
constexpr unsigned short kTagCatBundle = 57;
constexpr unsigned short kTagPropDefinition = 86;
constexpr unsigned short kTagPropValue = 87;

// A new quote line that names the product and the price list it came from.
CQuoteEntry* LineFromProduct(CPriceObjectClip& clip) {
  // The unique_ptr frees a half-built line should a setter throw; the finished line is released to
  // the caller, who then owns it. LineFromItem works the same way.
  auto line = std::make_unique<CQuoteEntry>();
  line->SetProdCode(clip.GetProdCode());
  line->SetName(clip.GetName());
  FileRef ref{};
  clip.GetFileSpec(&ref);
  line->SetFileSpec(&ref);
  return line.release();
}

// A new quote line that takes a catalogue item's data.
CQuoteEntry* LineFromItem(CCatObject& item) {
  auto line = std::make_unique<CQuoteEntry>();
  line->SetProdCode(item.GetProdCode());
  line->SetName(item.GetName());
  FileRef ref{};
  item.GetFileSpec(&ref);
  line->SetFileSpec(&ref);
  line->SetDisplayInfo(item.GetDisplayInfo());
  line->SetUnit(item.GetUnit());
  line->SetSupplierProdCode(item.GetSupplierProdCode());
  line->SetPriceTypeID(item.GetPriceTypeID());
  if (!line->HasASourceDocument()) line->FillRetailList();
  return line.release();
}

}  // namespace variation_info


CVariationInfo::CVariationInfo(CPriceInfoDoc* aDoc, CPriceList* aList, CToggleWind* window, CPriceObject* copy)
    : CTogglePane(kVariationPageTemplate, window->GetViewPane(), window, variation_info::kVarPageWidth,
                  variation_info::kVarPageHeight),
      doc(aDoc),
      list(aList),
      product(copy) {
  using namespace variation_info;
  FitToEnclosure(true, true);
  // Either table exists only if the template holds its scroll pane, so the other methods test both
  // pointers before use.
  if (auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kVariationTableScroll))) {
    scroll->SetSizing(sizELASTIC, sizELASTIC);
    variationTable = new CVariationTable(scroll, this, doc, product, list);
    variationTable->AddEditButtons(this, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
  }
  if (auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kVariationPropScroll))) {
    // The variations take what the page gains in height.
    scroll->SetSizing(sizELASTIC, sizFIXEDBOTTOM);
    propTable = new CProdPropTable(scroll, this, product);
    propTable->AddEditButtons(this, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
  }
  for (long id : {kVariationNameItem, kVariationMatrixItem, kVariationMatrixNote})
    if (auto* pane = dynamic_cast<CPane*>(FindMyViewByID(id))) pane->SetSizing(sizFIXEDLEFT, sizFIXEDBOTTOM);
  SetFieldReqd(this, kVariationNameItem, false);
  ShowVariationItems(nullptr);
}

CVariationInfo::~CVariationInfo() {
  using namespace variation_info;
  // The tables go with the subviews; their notices meanwhile find none.
  variationTable = nullptr;
  propTable = nullptr;
  // Done here and not left to the base destructor: while this body runs, notices from the dying
  // views still reach this class's ProviderChanged, which tests for the cleared table.
  DeleteSubviews();
}

void* CVariationInfo::GetBasedOn(short classId) {
  using namespace variation_info;
  return classId == kClassCVariationInfo ? this : CTogglePane::GetBasedOn(classId);
}

// Both tables let go of the product before the page does. Afterwards product is null, and
// ResolveVariationSourceDocs and Install1Clone do nothing.
void CVariationInfo::ProductGoing() {
  if (variationTable) variationTable->ForgetProduct();
  if (propTable) propTable->SetObjectList(nullptr);
  product = nullptr;
}

void CVariationInfo::MarkChanged(unsigned long logBit) {
  using namespace variation_info;
  if (doc) doc->LogPageChange(logBit);
}

// ---- Showing.

void CVariationInfo::Show() {
  using namespace variation_info;
  CTogglePane::Show();
  ResolveVariationSourceDocs();
}

void CVariationInfo::ResolveVariationSourceDocs() {
  using namespace variation_info;
  CObjectList* variations = product ? product->GetVariations() : nullptr;
  for (long v = 1; variations && v <= variations->GetNumItems(); ++v) {
    auto* variation = static_cast<CProdVariation*>(variations->NthItem(v));
    for (long l = 1; l <= variation->GetNumItems(); ++l) {
      auto* line = static_cast<CQuoteEntry*>(variation->NthItem(l));
      // Lines without a source document and lines linked already are passed over, so a later Show
      // takes up just those still unlinked.
      if (!line->HasASourceDocument() || line->GetSourceProduct()) continue;
      CPriceObject* source = FindLineSource(line);
      // The rest would fail the same way while the price list is not open.
      if (!source) return;
      // Linking stores nothing: the window is no more changed than before.
      line->SetSourceProduct(source);
    }
  }
}

void CVariationInfo::DisplayData() {
  using namespace variation_info;
  displaying = true;
  if (variationTable) variationTable->BuildList();
  if (propTable) propTable->Refresh();
  ShowVariationItems(nullptr);
  displaying = false;
}

void CVariationInfo::CollectData() {
  using namespace variation_info;
  if (variationTable) variationTable->CollectLine();
}

void CVariationInfo::ShowVariationItems(CProdVariation* variation) {
  using namespace variation_info;
  // The former value is put back rather than false, so that a call from inside DisplayData does
  // not end its displaying state early. With a null variation the items are hidden but their
  // contents are not cleared, so text read from them then is that of the variation shown before.
  const bool was = displaying;
  displaying = true;
  if (variation) {
    SetFieldContent(this, kVariationNameItem, static_cast<const char*>(variation->GetVariationName()));
    if (auto* button = dynamic_cast<C7IconButton*>(FindMyViewByID(kVariationMatrixItem)))
      button->SetStateQuiet(variation->GetFlag() != 0);
  }
  for (long id : {kVariationNameItem, kVariationMatrixItem, kVariationMatrixNote})
    SetFieldVisible(this, short(id), variation != nullptr);
  displaying = was;
}

CString CVariationInfo::GetNameText() { return GetFieldCString(this, kVariationNameItem); }

bool CVariationInfo::GetMatrixOn() {
  using namespace variation_info;
  auto* button = dynamic_cast<C7IconButton*>(FindMyViewByID(kVariationMatrixItem));
  return button && button->GetState();
}

// ---- Commands and notices.

void CVariationInfo::DoCommand(long command) {
  using namespace variation_info;
  if (command == kCmdVarHelp) {
    GoToHelp(kHelpChapter, kHelpSection, 0);
    return;
  }
  CTogglePane::DoCommand(command);
}

void CVariationInfo::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  using namespace variation_info;
  CView* name = FindMyViewByID(kVariationNameItem);
  auto* matrix = dynamic_cast<C7IconButton*>(FindMyViewByID(kVariationMatrixItem));
  if (provider && provider == name) {
    // Typing marks the document changed at once, but the name is collected when the field gives up
    // the target, and then only while the page is really visible.
    if (reason == kTextChanged && !displaying) MarkChanged(kProductLogVariation);
    if (reason == kBurGaveUpTarget && ReallyVisible() && variationTable) variationTable->CollectLine();
  }
  if (reason == kButtonStateChanged && !displaying) {
    if (matrix && provider == static_cast<CCollaborator*>(matrix) && matrix->GetState() && product &&
        product->HasVariations()) {
      // The count is taken before CollectLine, from the variations as stored. Were the limit 3
      // with three flagged already, turning on a fourth would be refused, hence >= and not >.
      long flagged = 0;
      CObjectList* variations = product->GetVariations();
      for (long v = 1; v <= variations->GetNumItems(); ++v)
        CountMatrix(static_cast<CProdVariation*>(variations->NthItem(v)), &flagged);
      if (flagged >= kMaxMatrixVariations) {
        matrix->TurnOff();
        AlertDialogString(kVarMessages, kTooManyMatrix);
        return;
      }
      MarkChanged(kProductLogVariation);
      if (variationTable) variationTable->CollectLine();
    } else if (doc) {
      // Reached when the matrix is turned off, when another control reports a button change, or
      // when the product has no variations: the document counts as changed, but no log bit is
      // passed.
      doc->SetChanged(true);
      if (matrix && provider == static_cast<CCollaborator*>(matrix) && variationTable) variationTable->CollectLine();
    }
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

// ---- Drops.

bool CVariationInfo::DragIsValid(Point where, CDragCats* task) {
  using namespace variation_info;
  // The variation table has first claim, and the property table is asked when it refuses.
  // DragNotValid tells both, as either may have been asked.
  if (variationTable && variationTable->DragIsValid(where, task)) return true;
  return propTable && propTable->DragIsValid(where, task);
}

void CVariationInfo::DragNotValid(CDragCats* task) {
  using namespace variation_info;
  if (variationTable) variationTable->DragNotValid(task);
  if (propTable) propTable->DragNotValid(task);
}

// Null is the answer on every path, installed or not: the tables take what is made here, so the
// caller gets nothing to place or own.
CDBObject* CVariationInfo::Install1Clone(unsigned short classTag, Point* /*where*/, long* /*context*/,
                                         CDBStream* stream) {
  using namespace variation_info;
  if (!stream || !variationTable || !propTable || !product) return nullptr;
  switch (classTag) {
    case kTagProdVariation:
    case kTagProduct:
    case kTagCatItem:
    case kTagQuoteLine:
    case kTagPropDefinition:
    case kTagPropValue:
      break;
    default:
      // A bundle and anything else is refused; the document passes over it.
      return nullptr;
  }
  // The locked page refuses clicks, not drops: the drop asks the right
  // itself, and a refusal installs nothing.
  // The user has been told: the rest of the drop is not offered either.
  if (!list || !list->CanChangeFile(kVariationChangeRight, true)) Failure(kFailCancelled, 0);

  // A property drop adds just a code to the product's list. A definition gives its own string ID
  // and a value the code of its property; the dropped record itself is a local that ends with its
  // block.
  if (classTag == kTagPropDefinition || classTag == kTagPropValue) {
    CString code;
    if (classTag == kTagPropDefinition) {
      CCustProp dropped;
      dropped.SetClipData(stream);
      code = dropped.GetStringID();
    } else {
      CCustPropValue dropped;
      dropped.SetClipData(stream);
      code = dropped.GetPropCode();
    }
    // A property the product has already is not listed twice.
    CObjectList* properties = product->GetContactProps();
    // An empty code names no property. The comparison below is by exact bytes, so codes that
    // differ in case count as two.
    if (code.IsEmpty()) return nullptr;
    for (long i = 1; i <= properties->GetNumItems(); ++i)
      if (std::strcmp(static_cast<CDBEventObj*>(properties->NthItem(i))->GetStringID(), code) == 0) return nullptr;
    propTable->AddProperty(code);
    MarkChanged(kProductLogProperty);
    return nullptr;
  }

  if (classTag == kTagProdVariation) {
    auto variation = std::make_unique<CProdVariation>();
    variation->SetClipData(stream);
    for (long l = 1; l <= variation->GetNumItems(); ++l)
      static_cast<CQuoteEntry*>(variation->NthItem(l))->SetVariationLine(true);
    // The position passed is the row count less one, 4 for five rows, whatever row the drop hit; a
    // single line, further down, does follow the drop row.
    variationTable->AddVariation(variation.release(), variationTable->GetRows()->GetNumItems() - 1);
    MarkChanged(kProductLogVariation);
    return nullptr;
  }

  std::unique_ptr<CQuoteEntry> line;
  if (classTag == kTagProduct) {
    CPriceObjectClip clip;
    clip.SetClipData(stream);
    line.reset(LineFromProduct(clip));
  } else if (classTag == kTagCatItem) {
    CCatObject item;
    item.SetClipData(stream);
    line.reset(LineFromItem(item));
  } else {
    line = std::make_unique<CQuoteEntry>();
    line->SetClipData(stream);
  }
  line->SetVariationLine(true);
  // A source that is not found is no failure: the line is added unlinked, and if it has a source
  // document ResolveVariationSourceDocs can try again when the page is next shown.
  if (CPriceObject* source = FindLineSource(line.get())) line->SetSourceProduct(source);
  // Read before the add and moved on after it, so that several objects keep their order. A drop on
  // row 3 passes 2 and sets the drop line to 4, so the next object passes 3; a drop line of 0
  // passes -1 and is not moved here.
  const long dropRow = variationTable->GetDropLine();
  variationTable->AddVariationRef(line.release(), dropRow - 1);
  // The next object of the same drop goes below this one.
  if (dropRow > 0) variationTable->SetDropLine(dropRow + 1);
  MarkChanged(kProductLogVariation);
  return nullptr;
}
