/*
 * Holds the single installed runner for the whole program; replacing it does not delete the old
 * one.
 */
#include "contacts/window/LinesExportRunner.h"

namespace {

LinesExportRunner* gLinesExportRunner = nullptr;

}  // namespace

LinesExportRunner* GetLinesExportRunner() { return gLinesExportRunner; }

void SetLinesExportRunner(LinesExportRunner* runner) { gLinesExportRunner = runner; }

void EnableRecordTranslators(short kind) {
  // Null is tested first, so without a runner nothing is enabled.
  if (gLinesExportRunner && gLinesExportRunner->TranslatesKind(kind)) gLinesExportRunner->EnableTranslators(kind);
}
