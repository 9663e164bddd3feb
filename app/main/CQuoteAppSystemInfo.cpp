#include "app/main/CQuoteApp.h"

// The report is written by a later change; until then nothing is asked.
bool CQuoteApp::DisplaySystemInfo() { return false; }
