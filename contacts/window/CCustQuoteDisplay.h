#pragma once
// The quote pane under the history list: the quote's first page, the
// outline of its pages and lines, the page view, the totals and profit
// views, and the tool panel above the history list from which products are
// found and added and in which the suggestions of new lines appear. Dropped
// and pasted products, lines and sticky quotes become lines of the quote.

#include <memory>
#include <string>

#include "contacts/window/CCustQuoteInvBase.h"

class CAddProdPop;
class CButton;
class CChore;
class CControl;
class CDBObject;
class CDBStream;
class CDialogTextFix;
class CDragCats;
class CFindRequest;
class CFoundPoductsTable;
class CHierContsQte;
class CPagePane;
class CQuoteEntry;
class CQuoteFirstPage;
class CQuoteHeader;
class CScrollPane;
class CStickyQuote;
class CSuggestionPane;
class CTEMPLFarm;
class CTemplQuote;
class CView;

constexpr short kClassCCustQuoteDisplay = 9181;

// The quote tool panel: its item list, place (unscaled) and items.
constexpr short kQuoteToolItems = 1007;
constexpr long kQuoteToolH = 278;
constexpr long kQuoteToolV = 0;
constexpr long kQuoteToolWidth = 426;
constexpr long kQuoteToolHeight = 75;
enum : short {
  kQuoteSuggestionItem = 1,
  kQuoteSuggCheckItem = 2,
  kQuoteQuickAddItem = 3,
  kQuoteAddButtonItem = 4,
  kQuoteFoundScrollItem = 5,
};
// The suggestion pane is shown only while wider than this, and the tool
// panel never narrows it below; the panel's right edge keeps this margin.
constexpr long kQuoteSuggMinWidth = 30;
constexpr long kQuoteToolRightMargin = 6;

// The quote pane's own commands (menu 109) and those it answers besides.
enum : long {
  cmdQuoteGetInfoFound = 2002,
  cmdQuoteOpenQuickAdd = 2003,
  cmdQuoteCustomLine = 2064,
  cmdQuoteSetDiscount = 2065,
  cmdQuotePerPage = 2066,
  cmdQuoteAddFound = 2290,
  cmdQuoteShowPage = 2302,
};

// The views of a quote, by the switcher's extra page in front.
enum : long {
  kQuoteFirstPageView = 1,
  kQuoteOutlineView = 2,
  kQuoteTotalsView = 3,
  kQuoteProfitView = 4,
};

// Labels and texts (list, item).
constexpr short kQuoteViewLabels = 2007;
constexpr short kQuoteOutlineLabel = 22;
constexpr short kQuoteTotalsLabel = 57;
constexpr short kQuoteProfitLabel = 56;
constexpr short kQuoteQuickAddPrompt = 77;
constexpr short kNoGroupPageName = 98;  // of list 2073
constexpr short kDefaultPageNameList = 128;
constexpr short kDefaultPageNameItem = 8;

// The function privilege that guards quotes, and the one that offers the
// profit view to a user of the full level.
constexpr long kQuotePrivilege = 2003;
constexpr long kQuoteProfitPrivilege = 4003;

// Class tags the pane treats apart.
constexpr unsigned short kStickyQuoteTag = 81;

// The user's preference switches the pane reads (word, mask).
constexpr long kPrefLostSourcesWord = 1;
constexpr unsigned long kPrefLostSourcesMask = 0x10000;
constexpr long kPrefGroupPagesWord = 1;
constexpr unsigned long kPrefGroupPagesMask = 0x800000;

class CCustQuoteDisplay : public CCustQuoteInvBase {
 public:
  // Made once by the history page; shows no quote until DisplayInfo.
  CCustQuoteDisplay(CPane* page, CCustHistory* history);
  // The tool panel, the found table and the find request go before the
  // base (which deletes the manager).
  ~CCustQuoteDisplay() override;

  void* GetBasedOn(short classId) override;

  void DisplayInfo(CDBResObject* header) override;
  CQuoteObject* FindQuoteObject() override;
  void SetPagePos(long front, long back) override;
  void Show() override;
  void Hide() override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void SetChanged(bool changed) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  void UpdatePaneMenus() override;
  bool DoPaneCommand(long command) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;

  // True shows the suggestion pane (while it is wide enough), false the
  // found products.
  virtual void SwitchSuggFoundView(unsigned char suggestions);
  // Shows the line's suggestions; the check box appears with the first.
  virtual void AddSuggestion(CQuoteEntry* line);

  // ---- Drops and pastes, driven by the history page and the document.
  bool DragIsValid(Point where, CDragCats* drag);
  void DragNotValid(CDragCats* drag);
  void PreInstallClones();
  // Answers the object installed, or null (a sticky quote answers null
  // once its lines are in).
  CDBObject* Install1Clone(unsigned short classTag, Point* where, long* count, CDBStream* stream);
  void PostInstallClones();
  // The line goes to the page named by its product's group; answers it.
  CDBObject* AddEntryByGroupName(unsigned short classTag, CDBStream* stream);
  // Each line of the sticky quote onto page 1 when it is empty, else onto a
  // new page; failure 1 when no page can be had.
  void AddStickyQuote(CStickyQuote* sticky);

  // ---- The quote's dialogs.
  // The discount dialog; the history page's command 2065 runs it.
  void UserSetQuoteDiscount();
  // Command 2064: a line that comes from no price list.
  void DoCustomLine();

  // ---- The product finder and quick add.
  // Adds one product by its code ("quantity*code" or "code"); anything but
  // exactly one such product opens the find window with the text.
  void OpenQuickAdd(const char* text);
  // The message the empty found-products table shows.
  std::string GetFindDisplay();
  // The quick-add field's text changed ('ABS1').
  void SearchAsYouType();
  // With nothing open to search, the default catalogue is asked for once
  // the user stops typing (once in a run).
  void AskForCatalogueWhenIdle();
  void ForgetCatalogueQuestion();
  // Command 2290: the selected found products installed as a paste.
  void AddFoundProducts();
  // Command 2002: each selected found product's window, until one fails.
  void GetInfoFound();

  // Whether the user may change the quote (the customer file's change
  // right for quotes, asked aloud); the menu commands that change the
  // stored quote ask first and change nothing when refused.
  bool MayChangeQuote();

  // ---- What the finder, the suggestions, the views and the tests reach.
  CTemplQuote* GetQuoteManager() const { return manager; }
  CQuoteFirstPage* GetQuoteFirstPage() const;
  CHierContsQte* GetOutline() const { return outline; }
  CPagePane* GetPageView() const { return pageView; }
  CSuggestionPane* GetSuggestionPane() const { return suggestionPane; }
  CTEMPLFarm* GetToolPanel() const { return toolPanel; }
  CAddProdPop* GetAddProdPop() const { return addProdPop; }
  CDialogTextFix* GetQuickAddField() const { return quickAddField; }
  CButton* GetAddButton() const { return addButton; }
  CControl* GetSuggCheckBox() const { return suggCheckBox; }
  CScrollPane* GetFoundScrollPane() const { return foundScroll; }
  CFoundPoductsTable* GetFoundTable() const { return foundTable; }
  CFindRequest* GetFindRequest() const { return findRequest; }

 private:
  // The construction's steps after the manager and the base.
  void Build();
  // The find request, then the tool panel with what stands on it.
  void DropToolPanel();
  void ResetToolHoles();
  void ResetPageHoles();
  // The view takes the target; a refusal is a silent cancel.
  static void TakeTarget(CView* view);
  // The view takes the target, or is remembered as the document's target
  // while the document is not active.
  void MakeViewTarget(CView* view);
  // The page a line sorted by product group goes to: its product's group
  // name in its price list, else the name for lines of no group.
  std::string GroupPageName(CQuoteEntry* line);
  // The outline while the binder shows it, else the page view.
  CView* GetShownView();
  bool BinderShowsOutline();

  CSuggestionPane* suggestionPane = nullptr;  // item 1 of the tool panel
  CHierContsQte* outline = nullptr;           // in the main scroll pane
  CPagePane* pageView = nullptr;              // in the main scroll pane
  CTEMPLFarm* toolPanel = nullptr;            // in the history page; owned
  CAddProdPop* addProdPop = nullptr;          // on the tool panel
  CDialogTextFix* quickAddField = nullptr;    // item 3
  CButton* addButton = nullptr;               // item 4
  CControl* suggCheckBox = nullptr;           // item 2
  CScrollPane* foundScroll = nullptr;         // item 5
  CFoundPoductsTable* foundTable = nullptr;   // in item 5; the scroll pane deletes it
  CFindRequest* findRequest = nullptr;        // owned
  // The question for the default catalogue, waiting for the user to stop
  // typing; owned, assigned as an idle chore while it waits.
  std::unique_ptr<CChore> catalogueQuestion;
};

// Gives a customer window's history page its quote pane, which the page
// then owns. A pane that cannot be built (its resources missing) leaves the
// page listing quotes without showing them.
// Answers the pane, or null.
CCustQuoteDisplay* InstallQuotePane(CCustHistory* page);
