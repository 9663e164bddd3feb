#pragma once
// Plain text to simple HTML: escaping, and links made of the web and e-mail
// addresses in escaped text. Texts are UTF-8; offsets count bytes. Every
// function answers a new text and leaves its argument alone.

#include <string_view>

#include "framework/core/CString.h"

// "&", "<", ">" and the double quote as entities, each character once (an
// entity already in the text has its ampersand escaped); every CR gets
// "<br>" after it. Control characters other than tab, CR and LF, NUL and
// DEL among them, are left out: no reader shows them, and some readers end
// the text at a NUL. A null or empty text gives an empty one. The flag is
// what callers have always passed; it changes nothing.
CString HTMLEncode(const char* text, unsigned char flag = 1);
// The same for a text of a known length, which may hold NULs: what follows
// one is encoded like the rest.
CString HTMLEncodeText(std::string_view text);

// The web address at the start of the first line (ended by CR or LF):
// leading blanks skipped, then up to a blank, a comma, "<" or a double
// quote. Empty when the line holds nothing more, or starts with one of those.
CString ExtractURL(const char* text);

// The letters, digits and marks an e-mail address is made of where links
// are made: "-", ".", "_" and "+" ("jo+sales@example.com" is one address).
bool IsLinkAddressChar(char c);

// Links in text that HTMLEncode made: every web address beginning "http:"
// or "https:" (exact case) becomes <a href="address">address</a>, with the
// address as escaped in both, so that a reader reads the same address in
// each; every e-mail address (address
// characters on both sides of an at sign) becomes a "mailto:" link. An at
// sign with no address character before or after it stays plain text.
CString HTMLInsertLinks(const char* text);
