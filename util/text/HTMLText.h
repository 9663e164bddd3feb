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

// HTML as plain text, in four steps: line-break and paragraph tags become
// CR and "&quot;" and "&nbsp;" their characters (without case); numeric
// references ("&#8364;", "&#x20AC;") their characters, up to the first
// "&#" whose ";" is missing or more than 10 bytes on; tags are removed, up
// to the first "<" with no ">" within 1,000 bytes; last "&lt;", "&gt;"
// and "&amp;" (without case), so that what they make is never taken for a
// tag or a reference. A reference to 0, a surrogate or a value above
// U+10FFFF gives U+FFFD, as does every byte of the text that is not UTF-8:
// the result is always UTF-8. Each step is one pass, so any text is
// decoded in time in proportion to its length.
CString HTMLDecode(const char* text);

// The web address at the start of the first line (ended by CR or LF):
// leading blanks skipped, then up to a blank, a comma, "<" or a double
// quote. Empty when the line holds nothing more, or starts with one of those.
CString ExtractURL(const char* text);

// The characters of an e-mail address, for every reader of addresses in
// text. Before the at sign: letters, digits, the full stop and the marks a
// local part may hold unquoted (! # $ % & ' * + - / = ? ^ _ ` { | } ~), so
// "jo+sales@example.com" is one address; after it: letters, digits, the
// hyphen and the full stop. Characters above 127 are in neither.
bool ValidAddressChar(char c, bool inDomain = false);

// Links in text that HTMLEncode made: every web address beginning "http:"
// or "https:" (exact case) becomes <a href="address">address</a>, with the
// address as escaped in both, so that a reader reads the same address in
// each; every e-mail address (address
// characters, ValidAddressChar, on both sides of an at sign) becomes a "mailto:" link. An at
// sign with no address character before or after it stays plain text.
CString HTMLInsertLinks(const char* text);
