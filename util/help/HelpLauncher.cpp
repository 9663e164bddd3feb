/*
 * Turns a help topic into an address and opens it in the browser. GoToHelp looks for an installed
 * manual first; if there is one, LocalManualAddress gives either its index page or a rewritten
 * copy of that page aimed at the topic. Helpers on this path raise their errors, and GoToHelp
 * passes them to OfferWebManual, which asks before going to the web. Without an installed manual
 * the topic travels in the web address's query.
 */
#include "util/help/HelpLauncher.h"

#include <cctype>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/files/Files.h"
#include "platform/files/SafeSave.h"
#include "platform/files/UserFolders.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileCopy.h"
#include "util/help/HelpTopics.h"
#include "util/services/OfficeApplication.h"
#include "util/services/StandardDialogService.h"
#include "util/system/WebAddresses.h"
#include "util/text/ErrorText.h"

namespace {

namespace fs = std::filesystem;

constexpr char kManualFolder[] = "manual";
constexpr char kManualEdition[] = "pro";
constexpr char kManualIndex[] = "index.html";
// Where the copy goes, below the user's cache folder.
constexpr char kHelpCacheFolder[] = "help";
constexpr char kHelpCopy[] = "index2.html";
// The index page's two placeholders: its table of contents frame and the
// page frame.
constexpr std::string_view kContentsPlaceholder = "contents.html#n";
constexpr std::string_view kPagePlaceholder = "/cgi-local/counter.pl?manual=true&page=man";
constexpr OSType kHelpCopyType = FourCC("TEXT");
constexpr OSType kHelpCopyCreator = FourCC("ttxt");

// The platform's folder serves only when there is no application object. If the application's own
// folder cannot be resolved the path is empty, which FindManualRootDir takes as no local manual.
fs::path HelpHomeFolder() {
  if (COfficeApplication* app = OfficeApplication()) {
    plat::SInt32 dirID = 0;
    plat::SInt16 vRefNum = 0;
    app->GetHomeFolder(&dirID, &vRefNum);
    plat::FSSpec home;
    fs::path path;
    if (plat::FSMakeFSSpec(vRefNum, dirID, std::string_view(), &home) == plat::noErr &&
        plat::FSSpecToPath(home, &path) == plat::noErr)
      return path;
    return {};
  }
  return plat::ApplicationHomeFolder();
}

std::string FileAddress(const plat::FSSpec& spec) {
  const CString url = MakeFileURL(spec);
  return static_cast<const char*>(url);
}

std::string WebManualAddress() {
  const plat::Resource* r = plat::GetResource(FourCC("STR "), kWebManualAddress);
  // A missing or unreadable resource raises resNotFound, so both callers must catch it.
  if (!r || !r->data.is_string()) Failure(plat::resNotFound, 0);
  return r->data.get<std::string>();
}

void ReplaceEvery(std::string* text, std::string_view find, std::string_view by) {
  // The search resumes behind the inserted text, so a replacement that contains `find` is not
  // replaced again. `find` must not be empty, as an empty text is found everywhere.
  for (std::size_t at = text->find(find); at != std::string::npos; at = text->find(find, at + by.size()))
    text->replace(at, find.size(), by);
}

void ReplaceEveryChar(std::string* text, char from, char to) {
  for (char& c : *text)
    if (c == from) c = to;
}

// Where a <base> element goes: right after the first "<head>" (in any
// case, attributes allowed), else at the very start.
std::size_t BaseElementPlace(const std::string& page) {
  for (std::size_t at = 0; at + 5 <= page.size(); ++at) {
    if (page[at] != '<') continue;
    std::string tag;
    for (std::size_t i = 1; i <= 4; ++i) tag += char(std::tolower(static_cast<unsigned char>(page[at + i])));
    if (tag != "head") continue;
    const char next = at + 5 < page.size() ? page[at + 5] : '\0';
    // The character after the name tells "<head>" from "<header>". In "<html><head><title>" the
    // tag starts at 6 and closes at 11, so the place is 12.
    if (next != '>' && next != ' ' && next != '\t' && next != '\n' && next != '\r') continue;
    const std::size_t close = page.find('>', at + 5);
    // A tag that never closes counts as no head at all.
    return close == std::string::npos ? 0 : close + 1;
  }
  return 0;
}

// The index page with its placeholders pointing at the topic, and a base
// that sends its relative links to the manual's folder.
std::string TopicIndexPage(const plat::FSSpec& index, short chapter, short section, short subsection) {
  Handle data = ReadFile(index);
  std::string page;
  // The handle has no owner that frees it, so it is disposed of by hand both when the copy into
  // `page` succeeds and when it throws.
  try {
    page.assign(*data, std::size_t(plat::GetHandleSize(data)));
  } catch (...) {
    plat::DisposeHandle(data);
    throw;
  }
  plat::DisposeHandle(data);

  const std::string chapterName(GetHelpIndexText(chapter));
  // The contents anchor is the chapter's title: its name with blanks.
  std::string title = chapterName;
  ReplaceEveryChar(&title, '_', ' ');
  // For a chapter named "Mail_Merge" this gives "Mail_Merge_toc.html#Mail Merge": the file keeps
  // the underscores, the anchor has blanks.
  const std::string contents = chapterName + "_toc.html#" + title;
  std::string target = chapterName + ".html";
  if (section == 0) {
    target += "#n";
  } else {
    // Section "Labels" with subsection "Size" gives "Mail_Merge.html#Labels-Size". A subsection
    // without a section is ignored.
    target += "#" + std::string(GetHelpIndexText(section));
    if (subsection != 0) target += "-" + std::string(GetHelpIndexText(subsection));
  }
  ReplaceEveryChar(&target, ' ', '_');
  // The placeholders must match the page's text exactly; a page without them keeps its own links
  // and only gains the base.
  ReplaceEvery(&page, kContentsPlaceholder, contents);
  ReplaceEvery(&page, kPagePlaceholder, target);

  plat::FSSpec folder;
  FailOSErr(plat::FSMakeFSSpec(index.vRefNum, index.parID, std::string_view(), &folder));
  // Browsers resolve relative links against the base up to its last slash. Without the closing
  // one, "a.html" under ".../manual/pro" would lead to ".../manual/a.html".
  const std::string base = "<base href=\"" + FileAddress(folder) + "/\">";
  page.insert(BaseElementPlace(page), base);
  return page;
}

// The copy's place, "help/index2.html" in the cache folder, its folders
// made as needed and private to the user.
plat::FSSpec HelpCopySpec() {
  fs::path folder;
  FailOSErr(plat::MakeUserCacheFolder(&folder, kHelpCacheFolder));
  plat::FSSpec spec;
  const OSErr err = plat::PathToFSSpec(folder / kHelpCopy, &spec);
  // The copy does not exist before the first topic is opened, so a file not found is no failure
  // here; any other error is raised.
  if (err != plat::noErr && err != plat::fnfErr) FailOSErr(err);
  return spec;
}

// The local manual at the topic: the file address to open.
std::string LocalManualAddress(const plat::FSSpec& index, short chapter, short section, short subsection) {
  if (chapter == 0) return FileAddress(index);
  const std::string page = TopicIndexPage(index, chapter, section, subsection);
  const plat::FSSpec copy = HelpCopySpec();
  // Every topic uses the same file name, so a new copy takes the place of the last one. A reported
  // write error is raised before any address is returned.
  FailOSErr(plat::SafeSave(copy, kHelpCopyCreator, kHelpCopyType, [&](plat::SInt16 refNum) {
    plat::Size count = plat::Size(page.size());
    return plat::FSWrite(refNum, &count, page.data());
  }));
  return FileAddress(copy);
}

// Each level counts only when the one above it is given:
// "?chapter=Mail_Merge&section=Labels&sub=Size", or the bare address for chapter 0.
std::string WebManualTopicAddress(short chapter, short section, short subsection) {
  std::string query;
  if (chapter != 0) {
    query = "?chapter=" + std::string(GetHelpIndexText(chapter));
    if (section != 0) {
      query += "&section=" + std::string(GetHelpIndexText(section));
      if (subsection != 0) query += "&sub=" + std::string(GetHelpIndexText(subsection));
    }
  }
  ReplaceEveryChar(&query, ' ', '+');
  return WebManualAddress() + query;
}

// The local manual failed: say why and offer the web manual instead.
void OfferWebManual(short code, long message) {
  CStandardDialogService* dialogs = StandardDialogService();
  if (!dialogs) return;
  std::string web;
  // A missing web address must not hide the first error: the dialog still appears, but confirming
  // it then opens nothing.
  try {
    web = WebManualAddress();
  } catch (const CException&) {
  }
  std::string text;
  plat::GetIndString(text, kGeneralAlertsList, kLocalManualFailed);
  text = ReplaceParam(text, web, 0);
  FillStringWithError(&text, code, message);
  Str255 p;
  // A Str255 holds at most 255 bytes behind its length byte, so the text is cut to fit.
  plat::SetPString(p, plat::Utf8Cut(text, 255));
  if (dialogs->ConfirmDialog(p, 0, 0, 0) && !web.empty()) OpenURL(web.c_str());
}

}  // namespace

bool FindManualRootDir(plat::FSSpec* spec) {
  const fs::path home = HelpHomeFolder();
  if (home.empty()) return false;
  std::error_code ec;
  const fs::path manual = home / kManualFolder;
  const fs::path edition = manual / kManualEdition;
  const fs::path index = edition / kManualIndex;
  // The error-code overloads make a folder that cannot be examined count as missing instead of
  // throwing.
  if (!fs::is_directory(manual, ec) || !fs::is_directory(edition, ec) || !fs::is_regular_file(index, ec))
    return false;
  return plat::PathToFSSpec(index, spec) == plat::noErr;
}

void GoToHelp(short chapter, short section, short subsection) {
  plat::FSSpec index;
  if (FindManualRootDir(&index)) {
    std::string address;
    try {
      address = LocalManualAddress(index, chapter, section, subsection);
    } catch (const CException& e) {
      OfferWebManual(e.Code(), e.message);
      return;
    } catch (const std::bad_alloc&) {
      // An allocation failure carries no code of its own, so it is reported as memFullErr.
      OfferWebManual(plat::memFullErr, 0);
      return;
    }
    OpenFileURL(address.c_str());
    return;
  }
  try {
    OpenURL(WebManualTopicAddress(chapter, section, subsection).c_str());
  } catch (const CException& e) {
    // Only the web manual's address itself can be missing here.
    if (CStandardDialogService* dialogs = StandardDialogService()) {
      std::string text;
      FillStringWithError(&text, e.Code(), e.message);
      Str255 p;
      plat::SetPString(p, plat::Utf8Cut(text, 255));
      dialogs->AlertDialog(p);
    }
  }
}
