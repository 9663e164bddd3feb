#include <filesystem>
#include <string>
#include <string_view>

#include "app/main/CQuoteApp.h"
#include "app/main/ProgramBuild.h"
#include "documents/base/CTextEditor.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/documents/CFile.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "todo/records/CTodoDoc.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/files/FileNames.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"

// Named for this file: the layer's files are compiled together.
namespace quote_app_system_info {

constexpr OSType kReportType = FourCC("TEXT");
constexpr OSType kReportCreator = FourCC("ttxt");
constexpr std::string_view kReportName = "Vendiquill System Info.txt";
// What stands for the folders of a file that is not there ("?" three times,
// kept apart from the slash so that no compiler reads a trigraph).
constexpr std::string_view kUnknownFolder = "???";
// The function privilege that lets the local user see the office's contacts.
constexpr long kSeeContactsPrivilege = 100;
constexpr OSType kReportCustomerType = FourCC("Cust");
constexpr OSType kReportGroupType = FourCC("CLot");

// The report as it grows: a failure shows what was gathered up to it.
class ReportText {
 public:
  void Line(std::string_view line = {}) {
    text.append(line);
    text.push_back('\n');
  }
  void Section(std::string_view title) {
    Line();
    Line(title);
  }
  const std::string& Text() const { return text; }

 private:
  std::string text;
};

std::string Std(const CString& s) { return StdString(s); }

// An entry of a registry, copied out whatever its size.
template <class Entry>
Entry EntryAt(CArray* registry, long index) {
  Entry entry{};
  registry->GetArrayItem(&entry, index);
  return entry;
}

}  // namespace quote_app_system_info

using namespace quote_app_system_info;

CString CQuoteApp::GetPath(const plat::FSSpec* spec) {
  std::string text;
  std::filesystem::path path;
  if (FSSpecExists(*spec) && plat::FSSpecToPath(*spec, &path) == plat::noErr) {
    text = path.string();
    // The room support tools give a path; a longer one is reported as a
    // failure rather than cut, so that no line names the wrong place.
    if (text.size() > kMaxReportPath) Fail(plat::bdNamErr);
  } else {
    text = std::string(kUnknownFolder) + "/" + std::string(plat::PStringView(spec->name));
  }
  text += " parId=" + std::to_string(spec->parID);
  return CString(text.c_str());
}

CString CQuoteApp::GetPath(const FileRef* ref) {
  plat::FSSpec spec;
  if (FileRef2FSSpec(*ref, &spec) && FSSpecExists(spec)) return GetPath(&spec);
  const std::string text = std::string(plat::PStringView(ref->vName)) + "/" + std::string(kUnknownFolder) + "/" +
                           std::string(plat::PStringView(ref->name)) + " parId=" + std::to_string(ref->parID);
  return CString(text.c_str());
}

CString CQuoteApp::AppendPrivs(const FileRef* ref, OSType fileType) {
  std::string text = " Privs: ";
  plat::FSSpec spec;
  if (!FileRef2FSSpec(*ref, &spec)) return CString((text + "Could not resolve fRef").c_str());
  CPropsPrivileges* privileges = propsDoc ? propsDoc->Privileges() : nullptr;
  FilePrivsFiles* files = privileges ? privileges->GetFiles() : nullptr;
  if (!files) return CString(text.c_str());
  struct Right {
    unsigned char bit;
    const char* granted;
    const char* refused;
  };
  static constexpr Right kRights[] = {
      {kRightSee, "See, ", "Not see, "},
      {kRightChange, "Change, ", "Not change, "},
      {kRightDelete, "Delete ", "Not delete "},
  };
  try {
    CFilePrivUsers privs;
    const FilePrivsState state = files->ReadFilePrivs(*ref, fileType, &privs);
    for (const Right& right : kRights)
      text += privileges->FileHasUserPrivs(state, &privs, right.bit, false) ? right.granted : right.refused;
  } catch (const CException&) {
    // The report goes on without the rest of this file's rights.
  }
  return CString(text.c_str());
}

bool CQuoteApp::DisplaySystemInfo() {
  plat::FSSpec spec;
  Str255 name;
  plat::SetPString(name, kReportName);
  if (!GetNewFileName(name, &spec, kReportType, nullptr)) return false;

  // Only paths and rights go into the report: it is sent to people outside
  // the office, so no password, hash or login may reach it.
  ReportText report;
  try {
    report.Line("Vendiquill Pro");
    report.Line(ProgramPlatform());
    report.Line(std::string("Version: ") + ProgramVersion());
    report.Line(std::string("Built: ") + ProgramBuildDate());
    report.Line(std::string("Build: ") + ProgramBuildNumber());
    report.Line("Today's date: " + MyLongDateString(GetLongDateTime(), kShortDate));
    report.Line("Admin login: Never");

    report.Section("--- Preferences ---");
    if (applPrefs) {
      plat::FSSpec prefsSpec;
      // Only a file that is there: a first start that failed may have none.
      if (plat::PathToFSSpec(applPrefs->PrefsFilePath(), &prefsSpec) == plat::noErr)
        report.Line(Std(GetPath(&prefsSpec)));
    }

    report.Section("--- Shared resources ---");
    plat::FSSpec propsSpec;
    if (GetPropsFileSpec(&propsSpec) && FSSpecExists(propsSpec)) report.Line(Std(GetPath(&propsSpec)));

    report.Section("--- Todo Doc ---");
    if (todoDoc && todoDoc->GetFile()) {
      plat::FSSpec todoSpec;
      todoDoc->GetFile()->GetFSSpec(&todoSpec);
      if (FSSpecExists(todoSpec)) report.Line(Std(GetPath(&todoSpec)));
    }

    // The registries as they stand: the report describes what the program
    // uses now, so nothing is scanned first.
    report.Section("--- Merge files ---");
    if (CArray* merge = GetMergeFiles())
      for (long i = 1; i <= merge->GetNumItems(); ++i) {
        const auto entry = EntryAt<MergeFileEntry>(merge, i);
        report.Line(Std(GetPath(&entry.spec)));
      }

    const bool seesContacts = !propsDoc || propsDoc->Privileges()->CanSee(kSeeContactsPrivilege, false);
    report.Section(std::string("--- Customer files --- * Global Contacts Privilege: ") +
                   (seesContacts ? "Allowed" : "Not allowed"));
    if (CArray* customers = GetCustomerFiles())
      for (long i = 1; i <= customers->GetNumItems(); ++i) {
        const auto entry = EntryAt<CustFileEntry>(customers, i);
        report.Line(Std(GetPath(&entry.ref)) + Std(AppendPrivs(&entry.ref, kReportCustomerType)));
      }

    report.Section("--- Customer group files ---");
    if (CArray* groups = GetGroupFiles())
      for (long i = 1; i <= groups->GetNumItems(); ++i) {
        const auto ref = EntryAt<FileRef>(groups, i);
        report.Line(Std(GetPath(&ref)) + Std(AppendPrivs(&ref, kReportGroupType)));
      }

    report.Section("--- Other files ---");
    if (CArray* useful = GetUsefulFiles())
      for (long i = 1; i <= useful->GetNumItems(); ++i) {
        const auto entry = EntryAt<UsefulFileEntry>(useful, i);
        report.Line(Std(GetPath(&entry.ref)));
      }

    report.Section("--- Aliases ---");
    if (CArray* aliases = GetFolderAliases())
      for (long i = 1; i <= aliases->GetNumItems(); ++i) {
        const auto ref = EntryAt<FileRef>(aliases, i);
        report.Line(Std(GetPath(&ref)));
        plat::FSSpec target;
        if (!FileRef2FSSpec(ref, &target)) {
          report.Line(" <Not found>");
          continue;
        }
        bool isFolder = false;
        bool wasAliased = false;
        const OSErr err = plat::ResolveAliasFile(&target, true, &isFolder, &wasAliased);
        report.Line(err != plat::noErr ? " ERROR=" + std::to_string(err) : " => " + Std(GetPath(&target)));
      }

    report.Section("--- Directories ---");
    if (CArray* folders = GetScanFolders())
      for (long i = 1; i <= folders->GetNumItems(); ++i) {
        const auto ref = EntryAt<DirRef>(folders, i);
        plat::SInt16 vRefNum = 0;
        plat::CatInfo info;
        plat::FSSpec folder;
        if (!VolName2VRef(ref.vName, &vRefNum)) report.Line("Can't get dir volume");
        else if (plat::GetFolderInfo(vRefNum, ref.dirID, &info) != plat::noErr) report.Line("Can't get folder name");
        else if (plat::FSMakeFSSpec(vRefNum, info.parID, info.name, &folder) != plat::noErr)
          report.Line("Can't get folder parent id");
        else report.Line(Std(GetPath(&folder)) + " dirId=" + std::to_string(ref.dirID));
      }

    report.Section("--- Completed ---");
    ExportToFile(report.Text().c_str(), &spec, kReportCreator, kReportType);
  } catch (const CException& e) {
    // The user still gets what was gathered, to read or to save by hand.
    std::string shown = report.Text() + "Error creating system info file: " + std::to_string(e.Code());
    for (char& c : shown)
      if (c == '\n') c = '\r';
    new CTextEditor(shown.c_str());
    throw;
  }
  return true;
}
