/*
 * Passes the application's file choosing on to free functions of the same names; the leading ::
 * keeps each method from calling itself.
 */
#include "app/main/CQuoteApp.h"
#include "app/office/OfficeFileChoosing.h"

bool CQuoteApp::ChooseFile(plat::FSSpec* spec, OSType* type) { return ::ChooseFile(spec, type); }

bool CQuoteApp::GetNewFileName(ConstStringPtr name, plat::FSSpec* spec, OSType type, ConstStringPtr prompt) {
  return ::GetNewFileName(name, spec, type, prompt);
}

bool CQuoteApp::ChooseTypeFile(plat::FSSpec* spec, OSType* type, const OSType* types, short count) {
  return ::ChooseTypeFile(spec, type, types, count);
}
