#pragma once
// The mapping table of a delimited-text import: one row per target field of
// the record being imported (a check box saying whether the field is
// imported, the field's name, and the text the mapped column holds in the
// sample line), then rows for the file's columns that feed no field. The
// user drags sample texts from row to row to change the mapping and steps
// through the file's lines with the sample-line switcher. The reading
// itself is CImportText's; a concrete importer supplies the record type,
// the checks and the saving.
//
// Items of the dialog the table sits in: 2 the file's name, 4 the
// translator popup (hidden: no translator is offered yet), 8 the import
// button. The switcher is made in the scroll pane's enclosure, just below
// the pane at its left edge.

#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "reports/model/CImportText.h"
#include "ui/tables/CTable.h"
#include "ui/text/TextCommands.h"

class CDBObject;
class CDirector;
class CObjectList;
class CPageSwitcher;
class CScrollPane;

constexpr short kImportColCheck = 0;
constexpr short kImportColName = 1;
constexpr short kImportColSample = 2;
constexpr short kImportCheckWidth = 12;
constexpr short kImportNameWidth = 130;
constexpr short kImportStoredRows = 50;
constexpr short kImportFileNameItem = 2;
constexpr short kImportTranslatorItem = 4;
constexpr short kImportButtonItem = 8;
constexpr long cmdImportHelp = 1998;

// Field states of a sequence.
constexpr unsigned char kImportAlways = 0;
constexpr unsigned char kImportOn = 1;
constexpr unsigned char kImportOff = 2;

class CImport : public CTable {
 public:
  // `fieldNames` is the string list naming the target fields (entry f + 1
  // names field f); `kind` 1 contacts, 2 products. Loads the document's
  // remembered sequence through GetImportData once the subclass can answer
  // it: a concrete importer calls FinishSetUp at the end of its
  // constructor.
  CImport(CScrollPane* pane, CDirector* window, short fieldNames, short fieldCount, unsigned char kind);
  ~CImport() override;

  void* GetBasedOn(short classId) override;

  // ---- What a concrete importer supplies.
  // A new, empty record of the importer's type.
  virtual CDBObject* GetImportObject() = 0;
  // Accepts or rejects one filled record; a rejection appends a
  // CImportError to `errors`.
  virtual bool CheckImportedObject(CDBObject* record, long line, const char* lineText, CObjectList* errors,
                                   CObjectList* accepted) = 0;
  // Saves the accepted records (it may take them off the list).
  virtual void PerformImport(CObjectList* accepted) = 0;
  // The document's remembered sequence in, and the one in use back.
  virtual void GetImportData(ImportSequence* seq) = 0;
  virtual void SetImportData(ImportSequence* seq) = 0;

  // GetImportData, the switcher's range, the import button off.
  void FinishSetUp();

  // ---- The file.
  // The file dialog; false when cancelled. Otherwise the file is read, its
  // name shown in item 2 and the import button activated.
  virtual bool ChooseFile();
  // The chosen file: read, its name shown in item 2, the import button
  // activated. A failure passes on and the earlier text and name stay.
  virtual void OpenFile(const plat::FSSpec& spec);
  // Reads the whole file; a failure passes on and the earlier text stays.
  virtual void ReadFile(const plat::FSSpec& spec);
  // Takes the bytes (a zero byte refused, the earlier text kept), then
  // ResetData.
  virtual void SetData(std::string bytes);
  virtual void ResetData();
  virtual void RecalcLimits();
  virtual bool HasFileSelected();
  CImportText& GetText() { return text; }

  // ---- The mapping.
  virtual unsigned char GetFieldValid(short f);
  virtual void SetFieldValid(short f, unsigned char state);
  virtual unsigned char GetFieldPart(short f);
  virtual void SetFieldPart(short f, unsigned char column);
  // The column of row `from` goes to row `to`; a stored `from` takes
  // `to`'s old column; `to` switched on when it was off.
  virtual void MoveHeaders(short from, short to);
  // The rows for the sample line's columns and the mapped ones.
  virtual void SetFieldLimits();
  virtual void DeleteFields(long count);
  virtual void AddFields(long count);
  virtual void SetRowLimits();
  virtual long GetLineCount();
  virtual void SetSampleLine(long line);
  long GetSampleLine() const { return sampleLine; }
  short GetMappedRows() const { return mappedRows; }
  short GetFieldCount() const { return fieldCount; }
  short GetStoredRows() const { return storedRows; }
  void SetStoredRows(short rows) { storedRows = rows; }
  short GetFieldNamesList() const { return fieldNames; }
  unsigned char GetKind() const { return kind; }
  CPageSwitcher* GetSwitcher() const { return switcher; }

  virtual void SetDelim(unsigned char c);
  virtual unsigned char GetDelim();
  virtual void SetDropQuote(bool on);
  virtual bool GetDropQuote();
  virtual void SetCRReplace(unsigned char c);
  virtual unsigned char GetCRReplace();
  ImportSequence& GetSequence() { return text.GetSequence(); }

  virtual const CString& FetchTextAt(long line, short column);

  // ---- Running.
  // The whole import (the dialog's command 2257): true when the user
  // confirmed and the records were handed over.
  virtual bool LoadObjects();
  // Reads every line into records; GetLinesRead then tells how many.
  virtual void PrepareLoad(CObjectList* accepted, CObjectList* errors, long* blank);
  long GetLinesRead() const { return linesRead; }
  // The texts the last reading cut to their field's limit, in the accepted
  // records; none unless the importer's records have limits.
  virtual std::vector<ImportCut> GetTextsCut() { return {}; }
  // The status dialog, with the lines read, the records, the refused and
  // blank lines and the texts cut; true when the user chose to import
  // (PerformImport has run).
  virtual bool ShowStatus(CObjectList* accepted, CObjectList* errors, long blank);
  // Fills one record from the line at `*cursor` and moves it on.
  virtual void Import(CDBObject* record, std::size_t* cursor);

  // ---- The table.
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  void SelectCell(TableCell cell, bool extend, bool redraw) override;
  CMouseTask* MakeMouseTask(short modifiers) override;
  void DrawCol(short col, long firstRow, long lastRow, bool hiliteEach) override;
  void DrawCell(TableCell cell, Rect* r) override;
  std::string GetCellText(TableCell cell, short width) override;
  void ChangeSize(Rect* delta, bool redraw) override;

 protected:
  CDirector* window;
  CImportText text;

 private:
  void SizeColumns();
  void RedrawSamples(long firstRow);
  void ActivateImportButton(bool on);

  short mappedRows = 0;
  short fieldCount = 0;
  short fieldNames = 0;
  short storedRows = kImportStoredRows;
  long sampleLine = 1;
  long linesRead = 0;
  unsigned char kind = 0;
  bool busy = false;
  TableCell pressCell{-1, -1};  // where the press being handled began
  CPageSwitcher* switcher = nullptr;  // a subview of the window
};
