#pragma once
// The quote and invoice panes' print-template manager: which layout each
// template mode prints with, the layout the user chooses kept on the header
// and as the user's default, the print document made from the body's
// binder, and the commands that hand the printed document to an output
// plug-in (e-mail or fax).

#include "app/PrintPlugins.h"
#include "layout/print/CTemplateManager.h"

class CCustInfo;
class CCustQuoteInvBase;

// Print types: a tag template (".vqt") or a page layout.
constexpr long kPrintTypeTagTemplate = 3;
constexpr long kPrintTypePageLayout = 1;

// The panes' own preview command.
constexpr long cmdQuotePreview = 3037;

// The user's default layout kinds of a quote and an invoice.
constexpr short kLayoutKindQuote = 3;
constexpr short kLayoutKindInvoice = 4;

class CTemplQuote : public CTemplateManager {
 public:
  // A manager of the customer document; plug-in command 0, the block
  // naming no plug-in.
  CTemplQuote(CCustInfo* doc, CCustQuoteInvBase* pane);
  ~CTemplQuote() override;

  // 3 when the current mode's layout file ends ".vqt", else 1.
  virtual long GetPrintType();

  // The pane's binder.
  CBinder* GetBinder() override;
  void Activate() override;
  void Deactivate() override;
  // A cancelled preview puts back the user texts as they were before it.
  long ShowPrintWindow() override;
  // Fails with 1 after alerting 2073/38 when the lines come from price
  // lists of different currencies.
  void MakePrintDoc() override;
  void PrintedHappily() override;
  void UserChoseLayout() override;
  void UpdateMenus() override;
  bool DoCommand(long command) override;

  CCustQuoteInvBase* GetPane() const { return pane; }
  const PrinterPlugBlock& GetPlugBlock() const { return plugBlock; }
  long GetPlugInCommand() const { return plugInCommand; }

 protected:
  CCustQuoteInvBase* pane;  // not owned
  PrinterPlugBlock plugBlock{};
  long plugInCommand = 0;
};
