/*
 * Answers yes-or-no questions about mail preferences, each by testing one bit in attribute word 2
 * or 3 of gUserPrefs. Every public function passes its own Switch to On, which asks the
 * preferences afresh at each call. Nothing is cached here, so a changed preference shows at the
 * next question.
 */
#include "prefs/MailSwitches.h"

#include "prefs/CUserPrefs.h"

namespace mail_switches {

// The mask means nothing without its word; the two are kept together so that a bit cannot be
// looked up in the wrong one.
struct Switch {
  unsigned char word;
  unsigned long mask;
};

// Each mask is a single bit, so neighbours such as 0x10 and 0x20 in word 3 are tested
// independently.
constexpr Switch kQueueInsteadOfSend = {2, 0x10000000};
constexpr Switch kSkipLinkingNewMail = {2, 0x20000000};
constexpr Switch kAutomaticMailCheck = {2, 0x40000000};
constexpr Switch kSpeakNewMail = {2, 0x80000000};
constexpr Switch kKeepTrash = {3, 0x1};
constexpr Switch kTrashSentLinkedMail = {3, 0x10};
constexpr Switch kDeleteReceivedAttachments = {3, 0x20};
constexpr Switch kTrashReadLinkedMail = {3, 0x40};
constexpr Switch kSignatureAbove = {3, 0x4000};
constexpr Switch kPlainDisplay = {3, 0x10000};
constexpr Switch kOpenFiledMailInMailWindow = {3, 0x20000};
constexpr Switch kCopySentAttachments = {3, 0x40000};
constexpr Switch kReuseMailWindow = {3, 0x100000};

// The pointer is tested first, which makes every switch false while there are no preferences.
bool On(Switch s) { return gUserPrefs && gUserPrefs->GetPrefAttr(s.word, s.mask); }

}  // namespace mail_switches

namespace ms = mail_switches;

bool PrefQueueInsteadOfSend() { return ms::On(ms::kQueueInsteadOfSend); }
bool PrefAutomaticMailCheck() { return ms::On(ms::kAutomaticMailCheck); }
bool PrefSpeakNewMail() { return ms::On(ms::kSpeakNewMail); }
bool PrefSkipLinkingNewMail() { return ms::On(ms::kSkipLinkingNewMail); }
bool PrefPlainDisplay() { return ms::On(ms::kPlainDisplay); }
bool PrefReuseMailWindow() { return ms::On(ms::kReuseMailWindow); }
bool PrefOpenFiledMailInMailWindow() { return ms::On(ms::kOpenFiledMailInMailWindow); }
bool PrefTrashReadLinkedMail() { return ms::On(ms::kTrashReadLinkedMail); }
bool PrefTrashSentLinkedMail() { return ms::On(ms::kTrashSentLinkedMail); }
bool PrefCopySentAttachments() { return ms::On(ms::kCopySentAttachments); }
bool PrefDeleteReceivedAttachments() { return ms::On(ms::kDeleteReceivedAttachments); }
bool PrefKeepTrash() { return ms::On(ms::kKeepTrash); }
bool PrefSignatureAbove() { return ms::On(ms::kSignatureAbove); }
