/*
 * Makes the names of merge results and decides where they are saved, and finds the template behind
 * a merge command. GetMergeFileName builds a proposed name. GetNewMergeFileName takes a name,
 * settles on a folder through the application object, and then either makes the name unique there
 * or asks with the Save dialog. Both pass record text through SafeNamePart before it is used as a
 * file name without a dialog.
 */
#include "util/files/MergeFileNames.h"

#include <string>

#include "framework/core/PStrings.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/files/FileNames.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/services/OfficeApplication.h"
#include "util/services/OfficeScanDialogs.h"

namespace {


bool EndsWithTxt(std::string_view name) {
  return name.size() >= 4 && EqualFileName(name.substr(name.size() - 4), ".txt");
}

// Characters a name made from a record may not keep.
std::string SafeNamePart(std::string_view text) {
  // One byte replaces one byte, so the length stays the same, and bytes from 0x80 up are kept,
  // which leaves multi-byte characters whole.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ':')
      out += ';';
    else if (c == '/')
      out += '-';
    else if (c == '\\')
      out += '_';
    else if (u < 0x20 || u == 0x7F)
      out += '_';
    else
      out += c;
  }
  if (!out.empty() && out[0] == '.') out[0] = '_';
  return out;
}

}  // namespace

void GetMergeFileName(CString* out, ConstStringPtr templateName, std::string_view objectName) {
  Str255 main;
  TCLpstrcpy(main, templateName);
  GetFileMainName(main);
  std::string name(plat::PStringView(main));
  name += ", ";
  name += objectName;
  name += ' ';
  name += MyLongDateString(GetLongDateTime(), kShortDate);
  name = SafeNamePart(plat::MakeValidUtf8(name));
  // The date stands last and is cut first. "Letter.rtf" with "Smith/Jones" gives "Letter,
  // Smith-Jones " of 20 bytes, leaving 7 for the date; the extension follows the cut and is never
  // shortened.
  name = std::string(plat::Utf8Cut(name, kMergeNameBytes));
  name += EndsWithTxt(plat::PStringView(templateName)) ? ".txt" : ".rtf";
  *out = name.c_str();
}

bool GetNewMergeFileName(const char* prompt, StringPtr name, FileRef* out) {
  COfficeApplication* app = OfficeApplication();
  const bool automatic = app && app->SaveMergeResultsAutomatically();
  plat::FSSpec folder;
  bool found = app && app->GetMergeResultsFolder(&folder);
  if (!found && automatic) {
    plat::SInt32 homeDir = 0;
    plat::SInt16 homeVol = 0;
    app->GetHomeFolder(&homeDir, &homeVol);
    std::string folderName;
    plat::GetIndString(folderName, kFolderNamesList, kMergeResultsFolder);
    OSErr err = plat::FSMakeFSSpec(homeVol, homeDir, std::string_view(folderName), &folder);
    // A missing folder is expected the first time: the specification is then used to create it.
    // Another error, or a folder the application will not record, ends the call with false.
    if (err == plat::fnfErr) {
      plat::SInt32 made = 0;
      err = plat::FSpDirCreate(folder, &made);
    }
    if (err != plat::noErr || !app->SetMergeResultsFolder(folder)) return false;
    found = true;
  }

  // The folder's own id, where the result goes.
  plat::SInt32 folderID = 0;
  // The specification names the folder inside its parent, while files in it need the folder's own
  // id as parID. Without that id even automatic saving falls through to the dialog.
  if (found && GetFolderID(folder, &folderID) != plat::noErr) found = false;

  if (automatic && found) {
    std::string safe = SafeNamePart(plat::PStringView(name));
    plat::SetPString(name, plat::Utf8Cut(safe, kFileRefNameBytes));
    AppendFileTypeToName(name, EndsWithTxt(plat::PStringView(name)) ? FourCC("TEXT") : FourCC("RTF "));
    plat::FSSpec inFolder;
    inFolder.vRefNum = folder.vRefNum;
    inFolder.parID = folderID;
    // Comes after the extension is added, since uniqueness has to hold for the complete name.
    SetUniqueFileName(inFolder, name);
    plat::SetPString(inFolder.name, plat::PStringView(name));
    FSSpec2FileRef(inFolder, out);
    return true;
  }

  COfficeScanDialogs* dialogs = OfficeScanDialogs();
  if (!dialogs) return false;
  plat::FSSpec start;
  start.vRefNum = folder.vRefNum;
  start.parID = folderID;
  plat::FSSpec chosen;
  if (!dialogs->AskSaveFile(prompt, name, found ? &start : nullptr, &chosen)) return false;
  FSSpec2FileRef(chosen, out);
  return true;
}

bool GetMergeFileRef(long command, FileRef* out, plat::FInfo* info) {
  COfficeApplication* app = OfficeApplication();
  plat::FSSpec spec;
  if (!app || !app->GetMergeTemplate(command, &spec)) return false;
  FSSpec2FileRef(spec, out);
  *info = {};
  plat::FSpGetFInfo(spec, info);
  // Runs after the finder information is read, so that the extension overrides the type found
  // there.
  if (FName2FileType(spec.name) == FourCC(".lbl")) info->fdType = FourCC("LTmp");
  return true;
}
