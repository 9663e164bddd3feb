/*
 * Opens the window document of a new, empty customer, and keeps the default folder for new contact
 * files in two globals, a volume number and a directory id. FindDefContactFolder fills the pair
 * and GetDefContactFolder only reads it, so the find has to come first. ForgetDefContactFolder
 * clears the pair, which makes the next find look again.
 */
#include "contacts/records/NewCustomer.h"

#include <filesystem>
#include <system_error>

#include "app/CKeelixApp.h"
#include "app/office/OfficeFolderScan.h"
#include "contacts/records/ContactFolder.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "framework/core/CException.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "util/files/OfficeScan.h"

CCustInfo* MakeNewCustomerDoc(const FileRef* groupFile) {
  auto* customer = new CCustomer(false);
  try {
    if (groupFile) customer->SetFileSpec(groupFile, kNewCustSubFileID);
    customer->SetDataDepth(kCustDepthFull);
    customer->AddDefaultProps(true);
    CBaseDoc* doc = customer->OpenInfoDoc(nullptr, true);
    // A document that did not open comes back as null, so callers must test the result.
    return doc ? static_cast<CCustInfo*>(doc->GetBasedOn(kClassCCustInfo)) : nullptr;
  } catch (const CException&) {
    delete customer;
    throw;
  }
}

// ---- The folder new contact files go into.

namespace contact_folder {

constexpr short kFolderNames = 2025;
constexpr short kCustomersFolderIndex = 16;

// Volume number 0 alone means that no folder is remembered.
bool Remembered() { return gLastCustSaveVRefNum != 0; }

// A folder removed (or its volume gone) since it was remembered would make
// every save of a new contact fail: it is forgotten and looked for again.
bool RememberedStillThere() {
  if (!Remembered()) return false;
  plat::CatInfo info;
  if (plat::GetFolderInfo(gLastCustSaveVRefNum, gLastCustSaveDirID, &info) == plat::noErr && info.isFolder)
    return true;
  gLastCustSaveVRefNum = 0;
  gLastCustSaveDirID = 0;
  return false;
}

void Remember(const std::filesystem::path& folder) {
  // The specification of an item inside names the folder by its id.
  plat::FSSpec inside{};
  const plat::OSErr err = plat::PathToFSSpec(folder / "x", &inside);
  // The item x need not exist, so fnfErr is expected here; any other error leaves the remembered
  // folder as it was.
  if (err != plat::noErr && err != plat::fnfErr) return;
  gLastCustSaveVRefNum = inside.vRefNum;
  gLastCustSaveDirID = inside.parID;
}

}  // namespace contact_folder

void FindDefContactFolder() {
  using namespace contact_folder;
  if (RememberedStillThere() || !gKeelixApp) return;
  if (!gKeelixApp->GetFoldersScanned()) {
    office::ScanAppFolder(office::kScanFirstUse);
    // A folder remembered during the scan wins over the default below.
    if (Remembered()) return;
  }
  const std::filesystem::path home = gKeelixApp->GetHomeFolder();
  if (home.empty()) return;
  const std::filesystem::path folder = home / plat::IndString(kFolderNames, kCustomersFolderIndex);
  std::error_code ec;
  // The error_code forms do not throw: if the folder cannot be made, the test below fails and home
  // is remembered instead.
  if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directory(folder, ec);
  Remember(std::filesystem::is_directory(folder, ec) ? folder : home);
}

// On false both outputs keep their old values.
bool GetDefContactFolder(plat::SInt16* vRefNum, plat::SInt32* dirID) {
  if (!contact_folder::Remembered()) return false;
  *vRefNum = gLastCustSaveVRefNum;
  *dirID = gLastCustSaveDirID;
  return true;
}

void ForgetDefContactFolder() {
  gLastCustSaveVRefNum = 0;
  gLastCustSaveDirID = 0;
}
