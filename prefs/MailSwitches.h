#pragma once
// The user's mail switches (preference word 3), each asked by what it
// means, so that no caller reads a bit the wrong way round. Without
// preferences every switch is off.

// Attached files of a message moved to the Sent folder are copied into
// the mail store's shared attachments folder as well.
bool PrefCopySentAttachments();

// The attached files of a received message are deleted from disk with
// the message.
bool PrefDeleteReceivedAttachments();

// The trash is kept when the store closes, rather than emptied.
bool PrefKeepTrash();
