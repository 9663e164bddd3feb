#pragma once
// What an import found before anything is saved: the status dialog with the
// counts of accepted records, rejected lines and blank lines, and the list
// of rejected lines it can show.

#include <string>
#include <vector>

#include "reports/model/CImportText.h"

#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/tables/CArrayPane.h"

class CImportError;
class CObjectList;
class CScrollPane;

constexpr short kImportStatusDialog = 1142;
constexpr short kImportErrorsDialog = 1141;
constexpr short kImportStatusTitle = 22;  // STR# 2006
constexpr short kImportErrorsTitle = 23;  // STR# 2006
// The reasons of rejected lines.
constexpr short kImportReasonsList = 2061;

// What reading a file found: every line read is accepted, refused (the
// error list) or blank, and the texts cut to fit are named by the
// importer's field names.
struct ImportTally {
  long read = 0;
  long accepted = 0;
  long blank = 0;
  std::vector<ImportCut> cuts;
  short fieldNames = 0;  // string list: entry f names field f
};

class CStatusDir : public CDLOGExtraDir {
 public:
  static constexpr short kImportItem = 1;
  static constexpr short kCancelItem = 2;
  static constexpr short kBlankItem = 3;
  static constexpr short kErrorCountItem = 4;
  static constexpr short kAcceptedItem = 5;
  static constexpr short kShowErrorsItem = 6;
  static constexpr short kReadItem = 12;
  static constexpr short kCutsItem = 13;
  static constexpr long kCmdShowErrors = 2330;

  // `errors` (not owned) holds CImportError records.
  explicit CStatusDir(CObjectList* errors);
  ~CStatusDir() override;

  // Shows the dialog modally and answers 100 (import) or 101 (cancel);
  // Return imports only when there are accepted records.
  long Run(const ImportTally& tally);
  void DoCommand(long command) override;

  // The whole question: true when the user chose to import.
  [[nodiscard]] static bool AskToImport(const ImportTally& tally, CObjectList* errors);
  // The same for a reading that counted only its records: every line was
  // one of them.
  [[nodiscard]] static bool AskToImport(long accepted, CObjectList* errors, long blank);

 private:
  void ShowErrors();

  CObjectList* errors;  // not owned
};

// The three pieces an error row draws its line in: before the column in
// error, the column itself (highlighted), and the rest.
struct ErrorLinePieces {
  std::string before;
  std::string marked;
  std::string after;
};

// The status's sentence on the texts cut to fit: their count and the
// first few named by field and line; empty when none was cut.
std::string DescribeCuts(const std::vector<ImportCut>& cuts, short fieldNames);

// Splits at most the first 255 characters of the error's line; a column
// beyond the line's last marks a single blank, an error without a column
// leaves the whole line in `before`.
ErrorLinePieces SplitErrorLine(const std::string& line, short column, unsigned char delimiter, bool quotes);

// The list of rejected lines: line number, reason and the line, the column
// in error highlighted. It takes no clicks.
class CErrorPane : public CArrayPane {
 public:
  CErrorPane(CScrollPane* pane, CObjectList* errors);
  ~CErrorPane() override;

  void DrawCell(TableCell cell, Rect* r) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;

 private:
  CObjectList* errors = nullptr;  // not owned
};
