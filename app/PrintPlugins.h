#pragma once
// Output plug-ins: the record that names one, which plug-in serves an
// output command, and the output submenu under Print.
//
// Plug-ins are code loaded from files, so they are only ever reached
// through the checked plug-in lists; the registry of output plug-ins is not
// read yet, and until it is, a source of the application's choosing answers
// which plug-in serves e-mail and fax (none: nothing serves them).

#include <cstddef>
#include <string>

#include "platform/types.h"

// The registration record of an output plug-in (78 bytes): the plug-in
// file's specification (volume 2 bytes, folder 4 bytes, then its name with
// a length byte at offset 6), then two 32-bit words of the registry (the
// plug-in's capabilities and entry).
struct PrinterPlugBlock {
  static constexpr std::size_t kSize = 78;
  static constexpr std::size_t kNameOffset = 6;
  static constexpr std::size_t kNameBytes = 63;
  static constexpr std::size_t kCapabilitiesOffset = 70;
  static constexpr std::size_t kEntryOffset = 74;

  plat::UInt8 bytes[kSize] = {};

  // Whether the block names a plug-in: a name of length 0 names none.
  bool NamesPlugin() const { return bytes[kNameOffset] != 0; }
  void ClearName() { bytes[kNameOffset] = 0; }
  std::string Name() const;
  // At most 63 bytes, cut on a character boundary.
  void SetName(const std::string& name);
};
static_assert(sizeof(PrinterPlugBlock) == PrinterPlugBlock::kSize);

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
// Printing to the printer is always enabled; e-mail and fax only for
// printouts that can go as text (print types with bit value 2 or 8) and only
// when a plug-in serves them. `menu` is not used.
void UpdatePrintPlugMenu(long menu, long printType);
