#include "app/main/CQuoteApp.h"

bool CQuoteApp::ChooseFile(plat::FSSpec* spec, OSType* type) { return CApplication::ChooseFile(spec, type); }

bool CQuoteApp::GetNewFileName(ConstStringPtr, plat::FSSpec*, OSType, ConstStringPtr) { return false; }

bool CQuoteApp::ChooseTypeFile(plat::FSSpec*, OSType*, const OSType*, short) { return false; }
