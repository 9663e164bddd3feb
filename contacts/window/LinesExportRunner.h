#pragma once
// The delimited export of a quote's or invoice's lines as the panes reach
// it. The export dialog lives in a layer above the customer window, so the
// panes ask for it through this small class, which the application installs
// once the dialog is there. Without a runner the commands that export stay
// disabled.

#include "store/stream/StreamRecords.h"

class CBinderQuote;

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
};

// The installed runner (not owned), or null.
LinesExportRunner* GetLinesExportRunner();
// Null removes it.
void SetLinesExportRunner(LinesExportRunner* runner);
