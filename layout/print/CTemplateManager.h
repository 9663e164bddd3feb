#pragma once
// The print-template manager of a document that prints through layouts (a
// quote or an invoice of the customer window). It remembers which layout
// file each of the document's parts prints with (modes 0 to 4, mode 0 the
// document itself), hangs the template menu under Page Setup while the
// document is in front, and answers the print, preview and output commands
// by having its owner make a print document, which it shows or prints and
// then deletes.
//
// The layouts themselves are not loaded yet: until they are, the print
// document lays its pages out on its own (CQuotePrintPaper), and a mode's
// layout is only the file reference the owner stores with its record.

#include <array>

#include "framework/core/CCollaborator.h"
#include "util/files/FileRef.h"

class CBaseDoc;
class CBinder;
class CQuotePrintPaper;

// Commands of the manager.
constexpr long kCmdPageSetup = 8;
constexpr long kCmdPrintPreview = 2051;
constexpr long kCmdOpenLayout = 2280;
constexpr long kCmdRescanLayouts = 2285;
constexpr long kCmdPrintToPrinter = 2510;
constexpr long kCmdPrintToFile = 2511;
constexpr long kCmdPrintToEMail = 2512;
constexpr long kCmdPrintToFax = 2513;
// The template menu, hung under Page Setup while the manager is active.
constexpr short kTemplateMenu = 121;
// Entries of the menu texts (list 2030): Page Setup's own title, and the
// title it carries while the template menu hangs under it.
constexpr short kPageSetupText = 1;
constexpr short kLayoutsText = 28;
// What a cancelled preview answers.
constexpr long kPreviewCancelled = 101;

class CTemplateManager : public CCollaborator {
 public:
  static constexpr short kModes = 5;

  // Inactive, no print document, no layout chosen, mode 0.
  explicit CTemplateManager(CBaseDoc* owner);
  CTemplateManager(const CTemplateManager&) = delete;
  CTemplateManager& operator=(const CTemplateManager&) = delete;
  ~CTemplateManager() override;

  // Page Setup is renamed and carries the template menu; a second call
  // changes nothing.
  virtual void Activate();
  // Page Setup gets back its title and loses the menu.
  virtual void Deactivate();
  // While active: print, page setup and preview are enabled.
  virtual void UpdateMenus();
  // While active, 9, 2051 and 2510 to 2513 go to DoPrint and are handled;
  // anything else, or anything while inactive, is not.
  virtual bool DoCommand(long command);
  // The owner document is marked changed.
  virtual void UserChoseLayout();
  // Modes outside 0 to 4 change nothing.
  virtual void SetTemplateMode(short mode);
  // Every mode's layout is forgotten.
  virtual void ClearTemplates();
  // Makes the print document, previews (2051) or prints it, and deletes it
  // on every path. A preview that was cancelled puts back the layout chosen
  // before it; a print that reached the printer is followed by
  // PrintedHappily.
  virtual void DoPrint(long command);

  // What an owner supplies.
  // The binder whose pages are printed; none in the base.
  virtual CBinder* GetBinder() { return nullptr; }
  // Makes the print document (SetPrintDoc); the base makes one of the
  // binder without an owner pane.
  virtual void MakePrintDoc();
  // The print document's modal preview titled with the owner's name; the
  // command that ended it (101 cancelled).
  virtual long ShowPrintWindow();
  // After a print that reached the printer.
  virtual void PrintedHappily() {}

  // The layout file of a mode (an empty name: none chosen); none outside 0
  // to 4.
  FileRef* GetLayoutFile(short mode);
  const FileRef* GetCurrentLayoutFile() const { return &layoutFiles[std::size_t(templateMode)]; }
  void SetLayoutFile(short mode, const FileRef& file);
  short GetTemplateMode() const { return templateMode; }
  bool IsActive() const { return active; }
  CBaseDoc* GetOwnerDoc() const { return ownerDoc; }
  CQuotePrintPaper* GetPrintDoc() const { return printPaper; }
  // The manager owns the print document; an earlier one is deleted.
  void SetPrintDoc(CQuotePrintPaper* paper);

 protected:
  CQuotePrintPaper* printPaper = nullptr;  // owned, for one DoPrint
  CBaseDoc* ownerDoc = nullptr;            // not owned
  bool active = false;
  std::array<FileRef, kModes> layoutFiles{};
  short templateMode = 0;
};
