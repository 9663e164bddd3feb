/*
 * Checks addresses and passes them to the current opener, the desktop's browser by default.
 * OpenURL sends mail addresses to the mail centre and the rest to OpenURLCore, which raises its
 * failures; OpenURL turns those into an alert and false. OpenFileURL has its own check, since
 * OpenURLCore refuses the file scheme. MakeFileURL builds the form that OpenFileURL accepts.
 */
#include "util/system/WebAddresses.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "platform/web/WebBrowser.h"
#include "util/services/MailCentreService.h"
#include "util/services/StandardDialogService.h"
#include "util/system/Applications.h"
#include "util/text/ErrorText.h"

namespace {

constexpr std::string_view kMailto = "mailto:";
constexpr std::string_view kFileAddressStart = "file:///";

class BrowserOpener final : public CURLOpener {
 public:
  OSErr OpenAddress(std::string_view address) override { return plat::OpenWebAddress(address); }
};

BrowserOpener gBrowserOpener;
CURLOpener* gURLOpener = nullptr;

// Only `text` is lower-cased, so `start` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    // The cast matters: std::tolower is undefined for the negative values a plain char can hold.
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  }
  return true;
}

// Bytes from 0x80 up pass, so UTF-8 text is not refused.
bool HoldsControlCharacter(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The scheme, lower-cased: the letters, digits, "+", "-" and "." before the
// first ":". Empty when the text has no such scheme.
std::string SchemeOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  // Refusing a leading colon also guarantees that scheme[0] exists at the end.
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (char c : address.substr(0, colon)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    scheme += char(std::tolower(u));
  }
  return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string();
}

// An address that was tried is named on a line of its own, so the user can
// copy it into a browser; a refused one is not repeated.
void ShowFailure(short code, long message, std::string_view tried = {}) {
  std::string text;
  plat::GetIndString(text, kGeneralAlertsList, kWebAddressFailed);
  if (!tried.empty()) text += "\r" + std::string(tried);
  FillStringWithError(&text, code, message);
  if (CStandardDialogService* dialogs = StandardDialogService()) {
    Str255 p;
    plat::SetPString(p, text);
    dialogs->AlertDialog(p);
  }
}

}  // namespace

bool OpenURL(const char* address) {
  const std::string_view text = address ? address : "";
  if (StartsWithNoCase(text, kMailto)) {
    std::string_view to = text.substr(kMailto.size());
    // "mailto:a?b" leaves "a". Without a "?" find gives npos, and substr then keeps the whole
    // text.
    to = to.substr(0, to.find('?'));
    if (HoldsControlCharacter(to)) {
      ShowFailure(plat::paramErr, SpecifyMsg(kGeneralAlertsList, kWebAddressRefused));
      return false;
    }
    CMailCentreService* mail = MailCentreService();
    if (!mail) {
      ShowFailure(kNoApplicationError, SpecifyMsg(kDataErrorList, kNoApplicationError));
      return false;
    }
    mail->NewEMailTo(to);
    return true;
  }
  try {
    OpenURLCore(address);
  } catch (const CException& e) {
    // Error 50 comes from OpenURLCore after the address has passed its checks, so only then is the
    // address shown for copying.
    ShowFailure(short(e.Code()), gLastMessage, e.Code() == kNoApplicationError ? text : std::string_view());
    return false;
  }
  return true;
}

void OpenURLCore(const char* address) {
  std::string text = address ? address : "";
  if (text.empty()) Failure(plat::paramErr, SpecifyMsg(kGeneralAlertsList, kWebAddressRefused));
  if (text.find("//") == std::string::npos && text.find(':') == std::string::npos) text = "http://" + text;
  const std::string scheme = SchemeOf(text);
  // Tested after the prefix is added, so the scheme checked is that of the text the opener
  // receives.
  if (HoldsControlCharacter(text) || (scheme != "http" && scheme != "https" && scheme != "mailto")) {
    Failure(plat::paramErr, SpecifyMsg(kGeneralAlertsList, kWebAddressRefused));
  }
  if (URLOpener()->OpenAddress(text) == plat::noErr) return;
  // The desktop could not open it: the browsers the program has always
  // known, by creator. Neither can be driven from here, so this ends in
  // error 50 unless one day one can.
  for (OSType browser : {FourCC("MSIE"), FourCC("MOSS")}) {
    try {
      plat::ProcessSerialNumber psn;
      FindOrOpenApplication(browser, &psn);
    } catch (const CException&) {
      // A browser that cannot be found or started only moves the search to the next one.
      continue;
    }
    break;
  }
  Failure(kNoApplicationError, SpecifyMsg(kDataErrorList, kNoApplicationError));
}

bool OpenFileURL(const char* address) {
  const std::string_view text = address ? address : "";
  if (!StartsWithNoCase(text, kFileAddressStart) || HoldsControlCharacter(text)) {
    ShowFailure(plat::paramErr, SpecifyMsg(kGeneralAlertsList, kWebAddressRefused));
    return false;
  }
  if (URLOpener()->OpenAddress(text) != plat::noErr) {
    // Whatever error the opener gave, the user sees error 50, with the address to copy.
    ShowFailure(kNoApplicationError, SpecifyMsg(kDataErrorList, kNoApplicationError), text);
    return false;
  }
  return true;
}

CURLOpener* URLOpener() { return gURLOpener ? gURLOpener : &gBrowserOpener; }

// Only the pointer is kept: the caller still owns the opener and must put null back before
// destroying it.
void SetURLOpener(CURLOpener* opener) { gURLOpener = opener; }

CString MakeFileURL(const plat::FSSpec& spec) {
  std::filesystem::path path;
  FailOSErr(plat::FSSpecToPath(spec, &path));
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) FailOSErr(plat::ioErr);
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Read as unsigned bytes, so c >> 4 stays within 0 to 15 for the digit table.
  for (unsigned char c : absolute.string()) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      url += char(c);
    } else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += char(c);
    } else {
      // A space (0x20) becomes "%20", and a two-byte UTF-8 character C3 A9 becomes "%C3%A9". A "%"
      // in the path is encoded as well, to "%25", so it cannot be taken for the start of an
      // escape.
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return CString(url.c_str());
}
