#pragma once
// Case changes of UTF-8 text in place. Letters of the ASCII and Latin-1
// ranges change case; other characters are left as they are, so the byte
// length never changes.

void ToLower(char* text, long length);
void ToUpper(char* text, long length);
