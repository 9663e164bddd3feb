#pragma once
// The user's mail switches, each asked by what it means, so that no caller
// reads a bit the wrong way round (several check boxes of the e-mail page
// are checked while their bit is off). Without preferences every switch is
// off.

// A message sent is kept in the outbox, to go at the next send, rather
// than handed to the sender at once.
bool PrefQueueInsteadOfSend();

// New mail is checked for at the user's interval, and its arrival spoken.
bool PrefAutomaticMailCheck();
bool PrefSpeakNewMail();

// Received mail is not linked with contacts when it is filed.
bool PrefSkipLinkingNewMail();

// Messages show their plain text, not their HTML.
bool PrefPlainDisplay();

// A message opened from the store replaces the one an open message window
// shows; a message filed with a contact opens in the mail window rather
// than in the contact's.
bool PrefReuseMailWindow();
bool PrefOpenFiledMailInMailWindow();

// A message linked with a contact goes to the trash once filed: a read
// received one, a sent one.
bool PrefTrashReadLinkedMail();
bool PrefTrashSentLinkedMail();

// Attached files of a message moved to the Sent folder are copied into
// the mail store's shared attachments folder as well.
bool PrefCopySentAttachments();

// The attached files of a received message are deleted from disk with
// the message.
bool PrefDeleteReceivedAttachments();

// The trash is kept when the store closes, rather than emptied.
bool PrefKeepTrash();

// A new message's signature goes above the text.
bool PrefSignatureAbove();
