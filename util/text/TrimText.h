#pragma once
// Trimming and splitting texts, as the mail code reads header lines and
// lists from received messages and plug-ins.

#include "framework/core/CString.h"

// The text without the spaces, tabs, carriage returns and line feeds at
// either end. Each call answers a string of its own, so receiving threads
// may trim at the same time.
CString TrimString(const CString& text);
// The same in place on a zero-terminated text; answers the text.
char* Trim(char* text);
// Removes `prefix` from the front of `text` in place when the text begins
// with exactly its bytes; leaves it alone otherwise.
void RemovePrefix(char* text, const char* prefix);
// Copies `source` into `destination` up to the delimiter or the end of the
// source, keeping at most size - 1 bytes (the rest is passed over) and
// ending the copy with a zero byte. Answers the position in the source just
// after the delimiter, or that of its terminating zero when no delimiter
// came; an empty source answers the source itself. `size` counts bytes: a
// field from outside may come out cut inside a character, which the caller
// makes valid where it shows the text.
const char* FillToDelimOrLen(char* destination, const char* source, char delimiter, long size);
