#pragma once
// The delimited-text export: a dialog whose field list the user ticks to
// choose the columns and their order, with the delimiter, the character
// that stands for line breaks inside values, quoting and a title row, and
// a sample of the title row while the choice is made. The list pane writes
// the file: one line per record, each value from the record's `ExportPart`;
// with quoting each value is a quoted field whose quotes are doubled. The
// values the file cannot give back whole on import are counted and named
// to the user once it is written. The caller keeps the sequence; it changes only through `GetColDefs` after
// the dialog ended with OK.

#include <string>
#include <vector>

#include "store/stream/StreamRecords.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/tables/CTable.h"

class CDBObject;
class CObjectList;
class CScrollPane;
class CSingleCharFld;
class CCheckBox;
class CString;

constexpr short kExportDialog = 2040;
constexpr short kExportDelimiterItem = 3;
constexpr short kExportFieldsItem = 4;
constexpr short kExportTitleItem = 5;
constexpr short kExportQuoteItem = 6;
constexpr short kExportReplacementItem = 7;
constexpr short kExportSampleItem = 8;
// The proposed file names.
constexpr short kExportFileNamesList = 2025;
// The product field names and the price list's dialog title and file name.
constexpr short kProductFieldsList = 2005;
constexpr short kProductFieldCount = 17;
constexpr short kProductExportTitle = 27;
constexpr short kProductExportFileName = 6;

// A value the written file cannot give back whole on import: its line in
// the file (the title row counted) and its field.
struct ExportLoss {
  long line = 0;
  short field = 0;
  bool operator==(const ExportLoss&) const = default;
};

class CExportPane : public CTable {
 public:
  // `records` is not owned; the pane works on a copy of `sequence`.
  CExportPane(CScrollPane* scroll, short fieldListID, short fieldCount, short fileNameIndex, CObjectList* records,
              const ExportSequence* sequence);
  ~CExportPane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DrawCell(TableCell cell, Rect* r) override;

  // The controls the pane reads and sets; set by the dialog once made.
  void SetControls(CSingleCharFld* delimiter, CSingleCharFld* replacement, CCheckBox* quote, CCheckBox* title,
                   CView* sample);

  // Reads the controls into the working copy.
  void CollectData();
  // CollectData, then the working copy's 54 bytes.
  void GetColDefs(ExportSequence* out);
  const ExportSequence& GetSequence() const { return sequence; }

  // The title row; with `forDialog` a tab delimiter shows as "ä".
  std::string MakeSampleText(bool forDialog);
  void SetSampleText();
  // Whether the user may see `field` of this list; with `alert` a refusal
  // is explained.
  bool CanSeeField(short field, bool alert);
  // The 0-based slot of a chosen field, or -1.
  short Field2Row(short field);
  // Item `field` of the field list.
  std::string GetFieldName(short field);
  // Ticks or unticks `field` as a click on its row does.
  void ToggleField(short field);
  // One record's line appended to `line`.
  void BuildExportLine(std::string& line, CDBObject* record);
  void ExportObject(std::string& line, CDBObject* object);
  // The whole text of the export as it is written (no trailing line end).
  std::string MakeExportText();
  // The values of the last text made that the file cannot carry whole.
  const std::vector<ExportLoss>& GetLosses() const { return losses; }
  // Tells the user how many values the written file cannot give back and
  // names the first of them by field and line.
  void TellLosses();
  // Asks for the file and writes it; true when written.
  bool DoExport();

 private:
  short fieldListID;
  short fieldCount;
  short fileNameIndex;
  CObjectList* records;  // not owned
  ExportSequence sequence;
  CSingleCharFld* delimiterField = nullptr;
  CSingleCharFld* replacementField = nullptr;
  CCheckBox* quoteBox = nullptr;
  CCheckBox* titleBox = nullptr;
  CView* sampleView = nullptr;
  std::vector<ExportLoss> losses;
  long lineNumber = 0;  // of the line last built, the title row counted
};

class CExport : public CDLOGExtraDir {
 public:
  CExport(CObjectList* records, short fieldListID, short fieldCount, short titleIndex, short fileNameIndex,
          const ExportSequence* sequence);
  ~CExport() override;

  void DoCommand(long command) override;
  void GetColDefs(ExportSequence* out);
  CExportPane* GetPane() const { return pane; }

 private:
  CExportPane* pane = nullptr;
};
