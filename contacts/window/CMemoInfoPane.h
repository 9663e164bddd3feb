#pragma once
// The memo pane: the detail pane the history page shows under its list
// for a memo. It edits the memo in place: its date, when it was made,
// whether it is done, its type, the contact it concerns, the salesperson,
// the length of the call and its text. A call sheet writes its objectives
// and results side by side in two fields that scroll together. Each edit
// goes into the memo at once and records what changed in the memo's change
// record; the duration, contact and salesperson are written on collecting.

#include "contacts/window/CCustInfoPane.h"
#include "ui/text/SpecialFields.h"

class CBroadcastPop;
class CCheckBox;
class CDateMgr;
class CDragIcon;
class CIntegerText;
class CMemo;
class CObjectiveField;
class CResultField;
class CSalespersonField;
class CScrollPane;
class CTimeMgr;
class CTitlePane;

constexpr short kClassCMemoInfoPane = 9144;
constexpr short kClassCObjectiveField = 9147;
constexpr short kClassCResultField = 9148;

// The pane's item list and the memo-type panel's.
constexpr short kMemoPaneItems = 1018;
constexpr short kMemoTypePanelItems = 1008;

enum : short {
  kMemoOptionsRow = 1,
  kMemoTitlesRow = 2,
  kMemoCreatedRow = 3,
  kMemoDragIcon = 4,
  kMemoDateField = 5,
  kMemoTimeField = 6,
  kMemoCreatedDateField = 7,
  kMemoCreatedTimeField = 8,
  kMemoHoursField = 9,
  kMemoMinutesField = 10,
  kMemoDoneBox = 11,
  kMemoCallSheetBox = 12,
  kMemoAddressPopup = 13,
  kMemoSalespersonField = 14,
  kMemoType512Box = 15,
  kMemoType256Box = 16,
  kMemoType1024Box = 17,
  kMemoNotesScroll = 18,
  kMemoNotesTitle = 19,
  kMemoResultsTitle = 20,
  kMemoMinutesLabel = 21,
  kMemoDateLabel = 22,
};

// The memo texts: the date labels and the titles over the notes.
constexpr short kMemoTextsList = 2004;
enum : short {
  kMemoOpenDateLabel = 7,
  kMemoNotesTitleText = 74,
  kMemoObjectivesTitleText = 90,
  kMemoResultsTitleText = 91,
  kMemoDoneDateLabel = 92,
};

// Commands: the memo date now, the created date now, dial the contact.
constexpr long cmdMemoCreatedNow = 3070;
constexpr long cmdMemoDateNow = 3071;
constexpr long cmdMemoDial = 3073;

// The user's switches: word 2, full memo options always; the created date.
constexpr short kMemoPrefWord = 2;
constexpr unsigned long kMemoFullOptionsMask = 512;
constexpr unsigned long kMemoCreatedMask = 0x20000;

// The results (a plain memo's notes): the panorama of the notes scroll pane.
class CResultField : public CMultiLineField {
 public:
  explicit CResultField(CScrollPane* scroll);
  ~CResultField() override;

  void* GetBasedOn(short classId) override;
  // Scrolls the objectives alongside.
  void Scroll(long dh, long dv, bool redraw) override;
  // The objectives field is raised to the same height of text.
  void AdjustBounds() override;
  // Scrolls this field alone.
  virtual void OtherScroll(long dh, long dv, bool redraw);

  void SetObjectiveField(CObjectiveField* field) { objectives = field; }
  CObjectiveField* GetObjectiveField() const { return objectives; }

 private:
  CObjectiveField* objectives = nullptr;  // a sibling; not owned
};

// A call sheet's objectives, left of the results in the same scroll pane.
class CObjectiveField : public CMultiLineField {
 public:
  CObjectiveField(CScrollPane* scroll, CResultField* results, CTitlePane* resultsTitle);
  ~CObjectiveField() override;

  void* GetBasedOn(short classId) override;
  void Scroll(long dh, long dv, bool redraw) override;
  void AdjustBounds() override;
  virtual void OtherScroll(long dh, long dv, bool redraw);
  // Shown: the two fields share the width; hidden: the results take it all.
  void Show() override;
  void Hide() override;
  void ChangeSize(Rect* delta, bool redraw) override;
  // Halves the scroll pane's interior between the two fields and puts the
  // results' title over the results.
  virtual void FixSize();

  // Drops the siblings before the scroll pane deletes them.
  void ForgetSiblings() {
    results = nullptr;
    resultsTitle = nullptr;
  }

 private:
  CScrollPane* scroll;                    // the enclosure
  CResultField* results;                  // a sibling; not owned
  CTitlePane* resultsTitle;               // not owned
};

class CMemoInfoPane : public CCustInfoPane {
 public:
  CMemoInfoPane(CPane* page, CCustHistory* history);
  ~CMemoInfoPane() override;

  void* GetBasedOn(short classId) override;
  void DisplayInfo(CDBResObject* object) override;
  void CollectData() override;
  void BuildAfterActivate() override;
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void Show() override;
  void Hide() override;
  void ChangeSize(Rect* delta, bool redraw) override;

  // Enables the date-now commands and dialling while a memo is shown; the
  // history page asks, whether the focus is in the pane or in its list.
  void EnableCommands();
  void ShowPaneOptions();
  void SetCallSheet();
  void SetHotLink();
  void DisplayAddress();
  void BuildAddrPopup();
  // Collects, then prints the memo on the customer document's printer.
  void Print();
  // With the user's switch on, a type other than 1 or a duration; without
  // a memo the switch alone decides.
  static bool ShouldShowFull(CMemo* memo);

  CMemo* GetMemo() const { return memo; }
  bool IsDisplaying() const { return displaying != 0; }
  CTEMPLFarm* GetTypePanel() const { return typePanel; }
  CResultField* GetNotesField() const { return notesField; }
  CObjectiveField* GetObjectivesField() const { return objectivesField; }
  CSalespersonField* GetSalespersonField() const { return salesperson; }
  CBroadcastPop* GetAddressPopup() const { return addressPopup; }
  CDragIcon* GetDragIcon() const { return dragIcon; }
  CScrollPane* GetNotesScroll() const { return notesScroll; }

 private:
  void TypeBoxChanged();
  void MarkChanged(unsigned long bits, bool windowChanged);
  void StoreDate(bool created);
  // The hours and minutes the fields show, in seconds.
  unsigned long ShownDuration();
  void Dial();
  CView* Item(short id);

  CMemo* memo = nullptr;  // depended upon while shown
  unsigned char displaying = 0;
  long notesReferenceHeight = 0;
  // What the duration fields showed, so an untouched duration is kept whole.
  long shownHours = 0;
  long shownMinutes = 0;

  CTEMPLFarm* typePanel = nullptr;  // on the history page; not owned
  CScrollPane* notesScroll = nullptr;
  CResultField* notesField = nullptr;
  CObjectiveField* objectivesField = nullptr;
  CSalespersonField* salesperson = nullptr;
  CBroadcastPop* addressPopup = nullptr;
  CDragIcon* dragIcon = nullptr;
  CDateMgr* dateField = nullptr;
  CTimeMgr* timeField = nullptr;
  CDateMgr* createdDateField = nullptr;
  CTimeMgr* createdTimeField = nullptr;
  CIntegerText* hoursField = nullptr;
  CIntegerText* minutesField = nullptr;
  CCheckBox* doneBox = nullptr;
  CCheckBox* callSheetBox = nullptr;
  CCheckBox* typeBoxes[8] = {};  // panel boxes 1–5, then items 15, 16, 17
  CTitlePane* notesTitle = nullptr;
  CTitlePane* resultsTitle = nullptr;
  CTitlePane* dateLabel = nullptr;
};

// Makes the memo pane for the page and hands it to the page; null when it
// could not be built (the page then shows memos without a pane).
CMemoInfoPane* InstallMemoPane(CCustHistory* page);
