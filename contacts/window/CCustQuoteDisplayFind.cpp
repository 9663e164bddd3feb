// The quote pane's product finder and quick add: the search as the user
// types into the quick-add field, the message of the empty found table,
// adding or inspecting the found products, and adding one product by its
// code.

#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "catalogue/records/CatalogueDocs.h"
#include "catalogue/records/CatalogueIds.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CFoundPoductsTable.h"
#include "contacts/window/QuickAdd.h"
#include "documents/base/CBaseDoc.h"
#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/core/CArray.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/CException.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CFile.h"
#include "framework/views/CControl.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/PriceDocs.h"
#include "quotes/records/CQuoteEntry.h"
#include "reports/model/CFindRequest.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "util/files/FileRefs.h"

namespace quote_find {

// The found table's messages (list 2007).
constexpr short kFindMessages = 2007;
constexpr short kNothingFound = 78;
constexpr short kTypeMore = 79;
constexpr short kFinding = 80;
// The search starts at this many characters.
constexpr std::size_t kFindFromChars = 3;
// Quick add looks for the code itself.
constexpr long kCodeKey = 1;
constexpr short kMatchEquals = 2;
constexpr unsigned long kCatalogueFileType = FourCC("CtLg");
// Where a quick-added line is placed.
constexpr Point kQuickAddPlace{20, 20};
// Installs as a paste does.
constexpr long kPasteContext = 1;

// The field's text; the prompt it shows while empty counts as nothing.
std::string TypedText(CDialogTextFix* field) {
  if (!field) return {};
  std::string text(static_cast<const char*>(field->GetTextCString()));
  if (text == plat::IndString(kQuoteViewLabels, kQuoteQuickAddPrompt)) return {};
  return text;
}

// The open price lists and catalogues a search goes through.
void CollectSearchedDocs(CArray* docs) {
  CFindRequest::FindOpenDocObjType(docs, kPriceListFileType);
  CFindRequest::FindOpenDocObjType(docs, kCatalogueFileType);
}

bool AnyListOpen() {
  CArray docs(sizeof(CBaseDoc*), 4);
  CollectSearchedDocs(&docs);
  return docs.GetNumItems() > 0;
}

// Opening the default catalogue is a convenience offered when nothing to
// search is open, and once in a run: a user who cancels it or whose
// default cannot be opened is told by the application and the open lists
// are searched as they are.
void OpenDefaultCatalogue() {
  if (!gKeelixApp || gKeelixApp->GetAskedForCatalogue() || AnyListOpen()) return;
  gKeelixApp->SetAskedForCatalogue();
  try {
    gKeelixApp->OpenCatalogue(false, false);
  } catch (const CException&) {
  }
}

// The question for the default catalogue while the user types: it waits
// until no event is pending, so that it never takes a key meant for the
// field, then searches again with what it opened.
class CatalogueQuestion : public CChore {
 public:
  explicit CatalogueQuestion(CCustQuoteDisplay* pane) : pane(pane) {}
  void Perform(long* sleep) override {
    if (plat::PendingEventCount() > 0) {
      *sleep = 0;
      return;
    }
    if (gApplication) gApplication->CancelIdleChore(this);
    waiting = false;
    OpenDefaultCatalogue();
    if (AnyListOpen()) pane->SearchAsYouType();
  }
  bool waiting = false;

 private:
  CCustQuoteDisplay* pane;
};

// A search as the user types runs until it ends, handling events as it
// goes; one of them may close the customer window and with it the pane,
// which must not delete the request under the running search.
struct RunningSearch {
  CFindRequest* request = nullptr;
  bool paneGone = false;
};

std::vector<RunningSearch*>& RunningSearches() {
  static std::vector<RunningSearch*> running;
  return running;
}

// Marks the search running as the pane's, for as long as it runs.
class SearchRun {
 public:
  explicit SearchRun(CFindRequest* request) : run{request} { RunningSearches().push_back(&run); }
  ~SearchRun() {
    std::erase(RunningSearches(), &run);
    if (run.paneGone) delete run.request;
  }
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;
  bool PaneGone() const { return run.paneGone; }

 private:
  RunningSearch run;
};

}  // namespace quote_find

void ReleaseFindRequest(CFindRequest* request) {
  for (quote_find::RunningSearch* run : quote_find::RunningSearches()) {
    if (run->request != request) continue;
    // Stopped, the search touches neither the found list nor the pane
    // again; the search's own frame deletes the request when it returns.
    request->StopFinding();
    run->paneGone = true;
    return;
  }
  delete request;
}

void CCustQuoteDisplay::SearchAsYouType() {
  using namespace quote_find;
  CFoundPoductsTable* table = foundTable;
  CFindRequest* request = findRequest;
  if (!table || !request) return;
  const std::string text = TypedText(quickAddField);
  if (plat::CountUtf8Chars(text) >= kFindFromChars) {
    if (suggCheckBox && suggCheckBox->GetValue()) suggCheckBox->SetValue(0);
    CArray docs(sizeof(CBaseDoc*), 4);
    CollectSearchedDocs(&docs);
    if (docs.GetNumItems() == 0) AskForCatalogueWhenIdle();
    if (docs.GetNumItems() > 0) {
      CString criterion(text.c_str());
      request->SetFindText(criterion);
      table->Refresh();
      // Runs until the search ends, handling events as it goes: the pane
      // may hear of more typing meanwhile, or be closed.
      SearchRun run(request);
      request->QueueFind(&docs);
      if (run.PaneGone()) return;
    }
  } else {
    // Stopped first: a search running further up would otherwise append
    // to the list being emptied.
    request->StopFinding();
    request->ClearFoundList();
  }
  if (table->GetRowCount() == 0) table->Refresh();
}

void CCustQuoteDisplay::AskForCatalogueWhenIdle() {
  using namespace quote_find;
  if (!gApplication || !gKeelixApp || gKeelixApp->GetAskedForCatalogue()) return;
  if (!catalogueQuestion) catalogueQuestion = std::make_unique<CatalogueQuestion>(this);
  auto* question = static_cast<CatalogueQuestion*>(catalogueQuestion.get());
  if (question->waiting) return;
  question->waiting = true;
  gApplication->AssignIdleChore(question);
}

void CCustQuoteDisplay::ForgetCatalogueQuestion() {
  if (catalogueQuestion && gApplication) gApplication->CancelIdleChore(catalogueQuestion.get());
  catalogueQuestion.reset();
}

std::string CCustQuoteDisplay::GetFindDisplay() {
  using namespace quote_find;
  if (findRequest && findRequest->InProgress()) return plat::IndString(kFindMessages, kFinding);
  const std::string text = TypedText(quickAddField);
  if (plat::CountUtf8Chars(text) >= kFindFromChars)
    return ReplaceParam(plat::IndString(kFindMessages, kNothingFound), text, 0);
  return plat::IndString(kFindMessages, kTypeMore);
}

void CCustQuoteDisplay::AddFoundProducts() {
  using namespace quote_find;
  CFoundPoductsTable* table = foundTable;
  CCustInfo* doc = GetDocument();
  if (!table || !doc || !table->HasSelection()) return;
  const bool fieldWasTarget = quickAddField && gGopher == quickAddField;
  {
    std::unique_ptr<CDBStream> clones(table->GetCloners(Point{0, 0}));
    if (clones) doc->InstallClones(clones.get(), Point{0, 0}, kPasteContext);
  }
  // Ready for the next code.
  if (fieldWasTarget && quickAddField->BecomeGopher(true)) quickAddField->SelectAll(true);
}

void CCustQuoteDisplay::GetInfoFound() {
  CFoundPoductsTable* table = foundTable;
  if (!table) return;
  for (short row = 0; row < table->GetRowCount(); ++row) {
    if (!table->IsSelected(Point{row, 0})) continue;
    CFoundItem* item = table->GetFoundItem(row);
    if (item && !item->ShowInfoDoc()) break;
  }
}

void CCustQuoteDisplay::OpenQuickAdd(const char* text) {
  using namespace quote_find;
  const std::string typed = text ? text : "";
  CCustInfo* doc = GetDocument();
  bool added = false;
  if (!typed.empty()) {
    OpenDefaultCatalogue();
    const QuickAddText split = SplitQuickAddText(typed);
    CObjectList found(true, false, false, false);
    CFindRequest request(&found);
    CString code(split.code.c_str());
    request.Init(code, kCodeKey, kMatchEquals);
    CArray lists(sizeof(CBaseDoc*), 4);
    CollectOpenDocs(&lists, kPriceListFileType);
    request.QueueFind(&lists);
    auto* item = found.GetNumItems() == 1 ? dynamic_cast<CFoundItem*>(found.NthItem(1)) : nullptr;
    auto* product = item ? dynamic_cast<CPriceObject*>(item->GetFoundObject()) : nullptr;
    auto* list = item ? dynamic_cast<CPriceList*>(item->GetDocument()) : nullptr;
    if (product && list && list->GetFile() && doc) {
      plat::FSSpec spec{};
      list->GetFile()->GetFSSpec(&spec);
      FileRef ref{};
      FSSpec2FileRef(spec, &ref);
      CPriceObjectClip clip(*product, &ref, list->GetObjIcon(product), Point{0, 0});
      // As a product dragged from its list: the line's page can be the
      // product's group.
      if (product->GetGroupID() != 0) clip.SetGroupName(list->GetProdGroupName(product->GetGroupID()));
      CQuoteEntry line;
      line.BorrowPriceClipData(&clip);
      line.SetQty(split.quantity);
      CDBStream stream(kStreamVersion);
      line.GetClipData(&stream);
      found.DisposeItems();
      doc->InstallClones(&stream, kQuickAddPlace, kPasteContext);
      added = true;
    }
    found.DisposeItems();
  }
  if (!added && gKeelixApp)
    gKeelixApp->DoFind(doc, typed.c_str(), !typed.empty(), 0, kPriceListFileType, kCatalogueFileType, 0);
}
