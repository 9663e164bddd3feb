#include "prefs/MailSwitches.h"

#include "prefs/CUserPrefs.h"

namespace {

constexpr unsigned char kMailSwitchWord = 3;
constexpr unsigned long kKeepTrashMask = 1;
constexpr unsigned long kDeleteReceivedAttachmentsMask = 32;
constexpr unsigned long kCopySentAttachmentsMask = 0x40000;

bool MailSwitch(unsigned long mask) { return gUserPrefs && gUserPrefs->GetPrefAttr(kMailSwitchWord, mask); }

}  // namespace

bool PrefCopySentAttachments() { return MailSwitch(kCopySentAttachmentsMask); }

bool PrefDeleteReceivedAttachments() { return MailSwitch(kDeleteReceivedAttachmentsMask); }

bool PrefKeepTrash() { return MailSwitch(kKeepTrashMask); }
