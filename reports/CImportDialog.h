#pragma once
// The import dialog: the mapping table of a concrete importer over a chosen
// file, the file's name, the delimiter, the line-break marker and the quote
// box. The price list's import command makes one, calls Go and deletes it;
// the importer is a view of the dialog's window and goes with it.

#include <string>

#include "ui/dialogs/CDLOGExtraDir.h"

class CCheckBox;
class CImport;
class CPriceList;
class CView;

constexpr short kImportDialog = 1006;
constexpr short kImportProductsTitle = 1;  // STR# 2006
// The closing button's title once an import has run: STR# 2003/17.
constexpr short kImportButtonTitles = 2003;
constexpr short kImportDoneTitle = 17;
// The help topic of the dialog.
constexpr short kImportHelpChapter = 163;
constexpr short kImportHelpSection = 5;

class CImportDialog : public CDLOGExtraDir {
 public:
  static constexpr short kCloseItem = 1;
  static constexpr short kFileNameItem = 2;
  static constexpr short kChooseItem = 3;
  static constexpr short kTranslatorItem = 4;
  static constexpr short kDelimiterItem = 5;
  static constexpr short kQuoteItem = 6;
  static constexpr short kMarkerItem = 7;
  static constexpr short kImportItem = 8;
  static constexpr short kMappingItem = 9;
  static constexpr long kCmdClose = 100;
  static constexpr long kCmdHelp = 1998;
  static constexpr long kCmdChooseFile = 2256;
  static constexpr long kCmdImport = 2257;

  CImportDialog();
  ~CImportDialog() override;

  // Runs the dialog modally over a product importer for `list` until it
  // is closed; answers whether an import was run from it.
  bool Go(CPriceList* list);
  // Items 5, 7 and 6 show the importer's delimiter, marker and quote box.
  void ShowWindowX();

  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // Outside the demonstration the file dialog opens as the dialog starts.
  void DisableTheMenus() override;
  void ProcessEventLoopCallback() override;

  // Set once an import has been run from the dialog.
  [[nodiscard]] bool GetImported() const { return imported; }
  // Null until Go has made it.
  CImport* GetImporter() const { return importer; }
  // Item 2 shows the chosen file's name; the import button follows it.
  void ShowFileName(const std::string& name);

 private:
  void RetitleClose();

  CView* delimiterField = nullptr;  // views of the window
  CView* markerField = nullptr;
  CCheckBox* quoteBox = nullptr;
  CImport* importer = nullptr;  // a view of the window
  bool imported = false;
  // The file dialog is due once the modal loop turns.
  bool chooseAtStart = false;
};
