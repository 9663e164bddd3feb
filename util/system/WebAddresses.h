#pragma once
// Web and e-mail addresses the user clicks, and file addresses.

#include <string_view>

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"

// String list 2002: 81 the web address could not be opened, 108 only web
// and e-mail addresses are opened.
constexpr short kWebAddressFailed = 81;
constexpr short kWebAddressRefused = 108;

// "mailto:" opens a new e-mail to the address before any "?" in the mail
// centre. Anything else goes to OpenURLCore; a failure is shown (2002 item
// 81 and the explanation of the error) and answers false.
bool OpenURL(const char* address);
// Opens a web address in the browser. One with neither "//" nor ":" gets
// "http://" first. Only http, https and mailto addresses go out, and none
// holding a control character: anything else would let a clicked text start
// a program or read a file. Failures are raised: a refused address with 2002
// item 108, no browser with error 50.
void OpenURLCore(const char* address);
// Opens a file of this computer in the browser by its file address, as
// MakeFileURL makes it: the help pages, which are the program's own. Only a
// "file:///" address free of control characters goes; a failure is shown
// as OpenURL shows it and answers false.
bool OpenFileURL(const char* address);
// "file://" and the item's absolute path, with every byte outside the
// letters, digits, "-", ".", "_", "~" and "/" percent-encoded. Errors of the
// file service are raised; the path is never cut.
CString MakeFileURL(const plat::FSSpec& spec);

// Where an address goes once it has been checked: the desktop's browser,
// unless a test puts its own in place to see what would have opened.
class CURLOpener {
 public:
  virtual ~CURLOpener() = default;
  // noErr once the desktop has taken the address.
  virtual OSErr OpenAddress(std::string_view address) = 0;
};

// Never null: the desktop's opener unless another is set.
CURLOpener* URLOpener();
// Null puts the desktop's opener back.
void SetURLOpener(CURLOpener* opener);
