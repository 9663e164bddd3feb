// The address page's look for an existing customer that a new one
// duplicates. Only the contact list's entries are compared, never a
// customer file, so the check stays quick over a large office; it stops at
// the first match and lets the user decide.

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "contacts/records/CContactList.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/NewCustomer.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CustAddressItems.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "prefs/CUserPrefs.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRefs.h"
#include "util/find/MatchTests.h"
#include "util/text/LineScan.h"
#include "util/text/WebTexts.h"

namespace {

// The user's switches (word, mask) of the fields to compare.
constexpr unsigned char kDupSwitchWord = 2;
constexpr unsigned long kDupCodeMask = 0x2000000;
constexpr unsigned long kDupNameMask = 0x100000;
constexpr unsigned long kDupContactMask = 0x200000;
constexpr unsigned long kDupPhoneMask = 0x400000;
constexpr unsigned long kDupAddressMask = 0x800000;
constexpr unsigned char kDupEMailWord = 3;
constexpr unsigned long kDupEMailMask = 0x100;

// Texts: the waiter's message (list 2010), the question (list 2073) and
// its buttons (list 2003: look at it, go on, stop).
constexpr short kDuplicateWaitMessage = 48;
constexpr short kDuplicateQuestion = 92;
constexpr short kDuplicateLookTitle = 3;
constexpr short kDuplicateGoOnTitle = 4;
constexpr short kDuplicateStopTitle = 2;
// How many comparisons pass between two reports to the waiter.
constexpr long kWaiterStep = 64;

bool Equal(const CString& a, const CString& b) {
  return CompareCStrings(static_cast<const char*>(a), static_cast<const char*>(b), true) == 0;
}

CString WithoutSpaces(const CString& text) {
  std::string s = static_cast<const char*>(text);
  DropSpaces(s.data());
  return CString(s.c_str());
}

// Some line of `lines` equals `text` (phones compared without blanks,
// parentheses and hyphens). Runs once per listed customer and address, so
// the lines are cut out in place rather than copied through CStrings.
bool AnyLineEqual(const char* lines, const CString& text, bool phones) {
  const std::string_view all = lines ? lines : "";
  std::string line;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = all.size();
    line.assign(all.substr(start, end - start));
    if (phones) {
      DropSpaces(line.data());
      line.resize(std::strlen(line.c_str()));
    }
    if (!line.empty() && CompareCStrings(line.c_str(), static_cast<const char*>(text), true) == 0) return true;
    start = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return false;
}

// A customer's file and sub-file, or nothing without a file name.
struct StoredPlace {
  FileRef file{};
  long subFileID = 0;
  bool named = false;
  explicit StoredPlace(CCustomer* customer) {
    if (!customer) return;
    customer->GetFileSpec(&file, &subFileID);
    named = file.name[0] != 0;
  }
  bool Holds(CCustomer* other) const {
    if (!named || other->GetSubFileIndexID() != subFileID) return false;
    FileRef own{};
    long sub = 0;
    other->GetFileSpec(&own, &sub);
    return EqualFileRef(own, file);
  }
};

// The question of a match: going on returns; both stops raise the silent
// cancel, the look-at answer after bringing the listed customer forward.
void AskAboutMatch(CCustomer* matched, short field) {
  CString name = matched->GetName();
  if (name.IsEmpty()) name = matched->GetWholeContact(0);
  // The field's name first, so that a "^1" in a customer's name stays text.
  std::string message = plat::IndString(kAddressAlerts, kDuplicateQuestion);
  message = ReplaceParam(message, plat::IndString(kFieldLabels, field), 1);
  message = ReplaceParam(message, static_cast<const char*>(name), 0);
  Str255 text;
  plat::SetPString(text, plat::Utf8Cut(message, 255));
  // The list may change under the dialog; the customer is found again.
  FileRef ref{};
  long subFileID = 0;
  matched->GetFileSpec(&ref, &subFileID);
  const long answer = Choose2Dialog(text, kDuplicateLookTitle, kDuplicateGoOnTitle, kDuplicateStopTitle);
  if (answer == cmdCancel) Failure(kFailCancelled, 0);
  if (answer == cmdChoose2Other) {
    if (CCustomer* listed = gCustomerDoc ? gCustomerDoc->FindCustomerByRef(&ref, subFileID) : nullptr)
      listed->OpenInfoDoc(nullptr, true);
    Failure(kFailCancelled, 0);
  }
}

}  // namespace

void CCustAddress::CheckDuplicates(short startField, CCustomer* customer) {
  if (!customer) return;
  if (!gCustomerDoc && gApplication) gApplication->DoCommand(kCmdShowContactList);
  CCustomerDoc* list = gCustomerDoc;
  if (!list) return;
  CObjectList* listed = list->GetCustList();
  const long addresses = customer->GetNumAddresses();
  if (!listed || listed->GetNumItems() == 0 || addresses == 0) return;
  // The customer as stored: a stored customer's own entry (or the open
  // document's master the list holds in its place) is no duplicate of it.
  CCustInfo* doc = GetDocument();
  CCustomer* master = doc ? doc->GetMasterObject() : nullptr;
  const StoredPlace own(customer), masters(master);
  auto isSelf = [&](CCustomer* other) {
    return other == customer || other == master || own.Holds(other) || masters.Holds(other);
  };

  // A waiter the operation already shows is followed, not replaced.
  std::unique_ptr<CProgressStatus> made;
  if (!gWaiter) {
    made = std::make_unique<CProgressStatus>(kDuplicateWaitMessage, CWaitStatus::kCancellable, true, 0);
    gWaiter = made.get();
  }
  long total = listed->GetNumItems(), done = 0;
  CCustomer* matched = nullptr;
  short field = startField;
  CString lines;
  long lineCount = -1, line = 0;
  // The own domains belong to the customer, not to an address: they are
  // compared once, and the addresses below still have their e-mail lines
  // and web site compared.
  bool domainsDone = false;
  for (long a = addresses; a >= 1 && !matched;) {
    CString text;
    switch (field) {
      case kDupName: text = customer->GetName(); break;
      case kDupCode: text = customer->GetCode(); break;
      case kDupContact: text = customer->GetWholeContact(a); break;
      case kDupWebSite: text = customer->GetWebSite(a); break;
      case kDupAddress: text = customer->GetWholeAddress(a, true); break;
      case kDupPhone:
      case kDupEMail:
      case kDupDomains:
        if (lineCount < 0) {
          lines = field == kDupPhone ? customer->GetPhone(a)
                  : field == kDupEMail ? customer->GetEMail(a)
                                       : customer->GetDomainListString();
          lineCount = CountLines(lines);
          line = 1;
          if (lineCount > 0) total *= lineCount;
        }
        if (lineCount > 0) text = GetLineString(lines, line);
        if (field == kDupPhone) text = WithoutSpaces(text);
        break;
      default: break;
    }
    if (!text.IsEmpty()) {
      for (long i = 1; i <= listed->GetNumItems() && !matched; ++i) {
        // The waiter lets events through now and then: a contact list
        // closed meanwhile ends the check without a result. It follows
        // every customer, but is told only now and then, as telling it
        // costs more than a comparison.
        ++done;
        if (gWaiter && (done % kWaiterStep == 0 || i == listed->GetNumItems())) {
          gWaiter->SetStage(0, done, total);
          if (gCustomerDoc != list) return;
        }
        auto* other = static_cast<CCustomer*>(listed->NthItem(i));
        if (!isSelf(other) && FindDuplicateCust(other, text, field)) matched = other;
      }
    }
    if (matched || field == kDupName || field == kDupCode) break;
    bool addressDone = false;
    switch (field) {
      case kDupEMail:
        if (line < lineCount) {
          ++line;
        } else {
          field = kDupWebSite;
          lineCount = -1;
        }
        break;
      case kDupWebSite:
        if (domainsDone) {
          addressDone = true;
        } else {
          field = kDupDomains;
          lineCount = -1;
        }
        break;
      case kDupPhone:
      case kDupDomains:
        if (line < lineCount) ++line;
        else addressDone = true;
        if (addressDone && field == kDupDomains) domainsDone = true;
        break;
      default: addressDone = true; break;
    }
    if (addressDone) {
      --a;
      field = startField;
      lineCount = -1;
    }
  }
  made.reset();
  if (matched) AskAboutMatch(matched, field);
}

bool CCustAddress::FindDuplicateCust(CCustomer* listed, CString& text, short field) {
  if (!listed) return false;
  switch (field) {
    case kDupCode: return Equal(listed->GetCode(), text);
    case kDupName: return Equal(listed->GetName(), text);
    case kDupDomains: return AnyLineEqual(listed->GetDomainListString(), text, false);
    case kDupContact:
    case kDupPhone:
    case kDupEMail:
    case kDupWebSite:
    case kDupAddress:
      for (long a = listed->GetNumAddresses(); a >= 1; --a) {
        switch (field) {
          case kDupContact:
            if (Equal(listed->GetWholeContact(a), text)) return true;
            break;
          case kDupPhone:
            if (AnyLineEqual(listed->GetPhone(a), text, true)) return true;
            break;
          case kDupEMail:
            if (ContainsLine(text, listed->GetEMail(a), true)) return true;
            break;
          case kDupWebSite:
            if (Equal(listed->GetWebSite(a), text)) return true;
            break;
          default:
            if (Equal(listed->GetWholeAddress(a, true), text)) return true;
            break;
        }
      }
      return false;
    default: return false;
  }
}

void CCustAddress::CheckCollectedDuplicates(CCustomer* customer) {
  if (!customer || !gUserPrefs) return;
  FileRef file{};
  long subFileID = 0;
  customer->GetFileSpec(&file, &subFileID);
  const bool stored = file.name[0] != 0 && subFileID != kNewCustSubFileID;
  if (gUserPrefs->GetPrefAttr(kDupSwitchWord, kDupCodeMask)) {
    CCustHeader* header = customer->IsLoaded() ? customer->GetHeader() : nullptr;
    if (!stored || (header && header->GetResState(kResStateChanged))) CheckDuplicates(kDupCode, customer);
  }
  if (stored) return;
  const std::pair<unsigned long, short> checks[] = {
      {kDupNameMask, kDupName}, {kDupContactMask, kDupContact}, {kDupPhoneMask, kDupPhone},
      {kDupAddressMask, kDupAddress}};
  for (auto [mask, field] : checks)
    if (gUserPrefs->GetPrefAttr(kDupSwitchWord, mask)) CheckDuplicates(field, customer);
  if (gUserPrefs->GetPrefAttr(kDupEMailWord, kDupEMailMask)) CheckDuplicates(kDupEMail, customer);
}
