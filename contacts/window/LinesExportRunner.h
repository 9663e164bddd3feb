#pragma once
// The delimited export of a quote's or invoice's lines, and the export of a
// whole quote or invoice through a translator, as the panes and the history
// page reach them. The export dialog and the translators live in a layer
// above the customer window, so the window asks for them through this small
// class, which the application installs once the dialog is there. Without a
// runner the commands that export stay disabled.

#include "store/stream/StreamRecords.h"

class CBinderQuote;
class CInvoice;
class CQuoteObject;

// The translator kinds of whole records (as the application's translator
// lists name them).
constexpr short kTranslateInvoiceKind = 1;
constexpr short kTranslateQuoteKind = 2;

class LinesExportRunner {
 public:
  virtual ~LinesExportRunner() = default;

  // Runs the export of `binder`'s lines: the field names of string list
  // `listId` (`fields` of them), the dialog titled by item `titleItem` of
  // that list, export kind `kind`, starting from `sequence`. True when the
  // user ended it with OK; `sequence` then holds the chosen columns and is
  // left alone otherwise. The dialog is gone when this returns or fails.
  virtual bool RunExport(CBinderQuote* binder, short listId, short fields, short titleItem, short kind,
                         ExportSequence* sequence) = 0;

  // ---- Translators (commands 2601-2699) over a whole quote or invoice.
  // None serves quotes or invoices until the application has translators
  // of those kinds; their commands then stay disabled.
  virtual bool TranslatesKind(short /*kind*/) { return false; }
  // Enables the translator commands of the menu that export `kind`.
  virtual void EnableTranslators(short /*kind*/) {}
  // Runs translator `command` over the quote, or over the invoice (with
  // the stages its header's export-stage mask names; `pickingShown`: the
  // picking list is on show). True when it exported. The translator is
  // gone when this returns or fails.
  virtual bool RunQuoteTranslator(long /*command*/, CQuoteObject* /*quote*/) { return false; }
  virtual bool RunInvoiceTranslator(long /*command*/, CInvoice* /*invoice*/, bool /*pickingShown*/) { return false; }
};

// The installed runner (not owned), or null.
LinesExportRunner* GetLinesExportRunner();
// Null removes it.
void SetLinesExportRunner(LinesExportRunner* runner);
// Enables the translator commands of `kind` when the installed runner has
// a translator for it; nothing otherwise.
void EnableRecordTranslators(short kind);
