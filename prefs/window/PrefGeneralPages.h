#pragma once
// The first three pages of the preferences window: the general page
// (start-up windows, experience level, the program password, display
// switches, the tool bar), the layout page (list font, interface colours,
// the office's label colours) and the personal-details page (the user's
// own texts and commission).

#include <string>
#include <vector>

#include "ui/tables/CNameEditTable.h"
#include "ui/text/CTogglePane.h"

class CBroadcastPop;
class CColourSample;
class CPrefWindow;

constexpr short kPrefGeneralPaneItems = 1201;
// Asks for a new program password at once, whatever the window's end.
constexpr long kCmdChangeProgramPassword = 2346;

class CPrefGeneralPane : public CTogglePane {
 public:
  explicit CPrefGeneralPane(CPrefWindow* window);
  ~CPrefGeneralPane() override = default;

  void DoCommand(long command) override;
  void DisplayData() override;
  void CollectData() override;

 private:
  // The box shows whether a program password is set; an office that
  // demands one (property attribute 2) leaves only its administrator free
  // to turn it off.
  void ShowPasswordBox();

  CBroadcastPop* toolModePopup = nullptr;  // a view of the page
};

constexpr short kPrefLayoutPaneItems = 1219;

// The office's labels being edited: a name and a colour each. The list is
// a copy the table owns; the office's list is replaced by it on OK only.
class CLabelTable : public CNameEditTable {
 public:
  CLabelTable(CScrollPane* pane, CPane* supervisor, CDialogTextFix* nameField, CColourSample* colourSample,
              CObjectList* labels);
  ~CLabelTable() override = default;

  void DoCommand(long command) override;
  void DrawCell(TableCell cell, Rect* r) override;
  bool GetCanDelete(CDBObject* obj) override;
  void GetRowText(CDBObject* obj, Str255 text) override;
  void CollectData(CDBObject* obj, CString& name) override;
  void DisplayData(CDBObject* obj) override;

 private:
  CColourSample* colourSample;  // a view of the page, not owned
};

class CPrefLayoutPane : public CTogglePane {
 public:
  explicit CPrefLayoutPane(CPrefWindow* window);
  ~CPrefLayoutPane() override = default;

  void DisplayData() override;
  void CollectData() override;

  CLabelTable* GetLabelTable() const { return labelTable; }

 private:
  struct ShownLabel {
    std::string name;
    RGBColor colour;
    bool operator==(const ShownLabel&) const = default;
  };
  static std::vector<ShownLabel> LabelsOf(CObjectList* list);

  CColourSample* panelSample = nullptr;    // views of the page
  CColourSample* addressSample = nullptr;
  CBroadcastPop* fontPopup = nullptr;
  CLabelTable* labelTable = nullptr;
  // What the page showed: the office's labels, and the font popup's item,
  // so that only what the user changed is written back.
  std::vector<ShownLabel> shownLabels;
  short shownFontItem = 0;
};

constexpr short kPrefMePaneItems = 1202;

class CPrefMePane : public CTogglePane {
 public:
  explicit CPrefMePane(CPrefWindow* window);
  ~CPrefMePane() override = default;

  void DisplayData() override;
  void CollectData() override;
};
