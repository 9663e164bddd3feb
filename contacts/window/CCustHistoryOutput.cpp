#include "contacts/window/CCustHistory.h"

void CCustHistory::DoPrintHistory(long command) { CCustPane::DoCommand(command); }

void CCustHistory::DoTranslatorExport(long) {}
