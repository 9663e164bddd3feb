#include "contacts/window/LinesExportRunner.h"

namespace {

LinesExportRunner* gLinesExportRunner = nullptr;

}  // namespace

LinesExportRunner* GetLinesExportRunner() { return gLinesExportRunner; }

void SetLinesExportRunner(LinesExportRunner* runner) { gLinesExportRunner = runner; }
