// Loads a list of links from arbitrary bytes through the one factory every
// link tag goes through, as links arrive in shared files, imports, drops and
// other users' to-dos. Whatever loads must store and load again to as many
// links; a damaged list may fail, but never read outside its bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/core/CException.h"
#include "documents/links/CCustHotLinks.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"

namespace {

CObjectList* LoadLinks(const char* bytes, long length) {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(MakeLinkObject);
  try {
    CDBStream stream(bytes, length);
    list->LoadDB(&stream);
  } catch (const CException&) {
    delete list;
    throw;
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CObjectList* list = nullptr;
  try {
    list = LoadLinks(reinterpret_cast<const char*>(data), long(size));
  } catch (const CException&) {
    return 0;
  }
  CDBStream out(80);
  list->StoreDB(&out);
  CObjectList* again = nullptr;
  try {
    again = LoadLinks(*out.GetDBHandle(), out.GetStoredLength());
  } catch (const CException&) {
    std::abort();  // what was stored must load
  }
  if (again->GetNumItems() != list->GetNumItems()) std::abort();
  delete again;
  delete list;
  return 0;
}
