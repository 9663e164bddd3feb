#pragma once
// Output plug-ins: the block that names one, which plug-in serves an
// output command, and the output submenu under Print.
//
// Plug-ins are code loaded from files, so they are only ever reached
// through the checked plug-in lists; the registry of output plug-ins is not
// read yet, and until it is, a source of the application's choosing answers
// which plug-in serves e-mail and fax (none: nothing serves them).

#include <string>

#include "app/PluginParams.h"

// Output commands of the submenu.
constexpr long kPlugCmdPrinter = 2510;
constexpr long kPlugCmdFile = 2511;
constexpr long kPlugCmdEMail = 2512;
constexpr long kPlugCmdFax = 2513;
constexpr long kPlugCmdEMailAttached = 2514;
// The submenu under Print, and Print's command key when it has none.
constexpr short kPrintPlugMenu = 123;
constexpr long kPrintCommand = 9;
constexpr char kPrintKey = 'P';

// Which output plug-in serves e-mail and fax: the default e-mail account's
// sending plug-in and the default fax plug-in, both taken from the
// registry of output plug-ins.
class PrintPluginSource {
 public:
  virtual ~PrintPluginSource() = default;
  // Fills `block` and answers true when a plug-in serves `command` (2512 or
  // 2513); `mayAsk` lets the source ask the user to choose.
  virtual bool FindPlugin(long command, PrinterPlugBlock* block, bool mayAsk) = 0;
};
// Not owned; none (the start) means no output plug-in is registered.
void SetPrintPluginSource(PrintPluginSource* source);
PrintPluginSource* GetPrintPluginSource();

// Empties the block's name, then fills it with the plug-in that serves
// `command` (2512 e-mail, 2513 fax); false for any other command and while
// no plug-in serves it.
bool FindPrintPluginByCmd(long command, PrinterPlugBlock* block, bool mayAsk);

// Hangs the output submenu under Print; Print itself is then chosen in it.
void AttachPrintPlugMenu(long printType);
// Takes it away and gives Print its command key back.
void DetachPrintPlugMenu();
// Printing to the printer is always enabled; a file and the e-mail
// attachment for printouts that can be saved (print types with bit value 1)
// or go as text (2 or 8); e-mail and fax only for those that go as text.
// `menu` is not used.
void UpdatePrintPlugMenu(long menu, long printType);
// The label of the button that carries out an output command: Save for a
// file, Send for e-mail, Send Fax for fax, Print for anything else.
std::string GetPrintPluginSendText(long command);
