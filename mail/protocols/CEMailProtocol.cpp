/*
 * Turns the alerts of a mail dialogue into error objects that carry a copy of the log, and gives
 * the readers two helpers for server text. An error shows its message first; the second button
 * leads on to the details, where there are some, and then to the log.
 */
#include "mail/protocols/CEMailProtocol.h"

#include <cstdlib>
#include <cstring>

#include "documents/base/CTextEditor.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/TextSearch.h"

// ---------------------------------------------------------------------------
// CEMailProtocol

CEMailProtocol::CEMailProtocol(const char* host, unsigned short port, const ProtErrorMap* errors)
    : CProtocolTalker(host, port, errors) {}

void CEMailProtocol::AlertBadResponse(ConstStringPtr message, ConstStringPtr details) {
  const CString copy = GetLog();
  new CEMailProtocolResponseError(OwnerThread(), message, details, copy);
}

void CEMailProtocol::AlertError(ConstStringPtr message) {
  const CString copy = GetLog();
  new CEMailProtocolError(OwnerThread(), message, copy);
}

// ---------------------------------------------------------------------------
// CEMailReader

CEMailReader::CEMailReader(const char* host, unsigned short port, const ProtErrorMap* errors)
    : CEMailProtocol(host, port, errors) {}

// Works in place, since the text can only get shorter: "..a" at a line start becomes ".a", while
// "a..b" stays.
void CEMailReader::DropDoubleDots(char* text) {
  if (!text) return;
  char* out = text;
  bool lineStart = true;
  for (const char* in = text; *in; ++in) {
    if (lineStart && in[0] == '.' && in[1] == '.') ++in;
    *out++ = *in;
    // The CR of a CR LF pair does not start a line yet, its LF does; a lone CR counts as a line
    // end.
    lineStart = *in == '\n' || (*in == '\r' && in[1] != '\n');
  }
  *out = '\0';
}

unsigned char CEMailReader::CalcMessageSize(const char* reply) {
  expectedSize = 0;
  std::string line = reply ? reply : "";
  line = line.substr(0, line.find_first_of("\r\n"));
  const long at = StringOffset(" octets follow", line.c_str(), true);
  // In "+OK 1234 octets follow" the mark is found at 8; the walk back stops after the space, at 4,
  // and leaves "1234".
  if (at < 2) return false;
  std::size_t start = std::size_t(at);
  while (start > 0 && line[start - 1] != ' ') --start;
  expectedSize = std::strtol(line.substr(start, std::size_t(at) - start).c_str(), nullptr, 10);
  return true;
}

// ---------------------------------------------------------------------------
// The errors

CEMailProtocolError::CEMailProtocolError(ThreadId thread, ConstStringPtr message, const char* text, Unattached)
    : CEMailThreadError(thread, message, Unattached{}), log(text ? text : "") {}

CEMailProtocolError::CEMailProtocolError(ThreadId thread, ConstStringPtr message, const char* text)
    : CEMailProtocolError(thread, message, text, Unattached{}) {
  // Attached last, once the object is complete. A derived class uses the Unattached constructor
  // and attaches itself after its own fields are set.
  Attach();
}

void CEMailProtocolError::ShowLog() { new CTextEditor(log.c_str()); }

void CEMailProtocolError::DoDisplayMessage() {
  Str255 text;
  plat::SetPString(text, message);
  // False means the second button, here Show Log.
  if (!ConfirmDialog(text, kButtonOK, kButtonShowLog, 0)) ShowLog();
}

CEMailProtocolResponseError::CEMailProtocolResponseError(ThreadId thread, ConstStringPtr message,
                                                         ConstStringPtr detailText, const char* text)
    : CEMailProtocolError(thread, message, text, Unattached{}),
      details(detailText ? plat::PStringView(detailText) : std::string_view()) {
  Attach();
}

void CEMailProtocolResponseError::DoDisplayMessage() {
  Str255 text;
  plat::SetPString(text, message);
  if (ConfirmDialog(text, kButtonOK, kButtonDetails, 0)) return;
  plat::SetPString(text, details);
  if (!ConfirmDialog(text, kButtonOK, kButtonShowLog, 0)) ShowLog();
}
