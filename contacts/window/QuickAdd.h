#pragma once
// What quick add by code reads and searches: the typed text's quantity and
// code, and the open documents of one file type that have a file.

#include <string>

class CArray;
class CFindRequest;

// The alert that names a document without a file (string list 2021, item 5).
constexpr short kOpenDocsAlertList = 2021;
constexpr short kOpenDocsNeverSaved = 5;

struct QuickAddText {
  double quantity = 1;
  std::string code;
};

// "quantity*code" or "code". The quantity is what stands before the first
// asterisk after the first character, read in the locale's number format;
// a quantity that cannot be read or is not above 0 is 1. An asterisk in
// front belongs to the code, which is what follows the quantity's asterisk
// or else the whole text.
QuickAddText SplitQuickAddText(const std::string& text);

// Appends to `documents` (CBaseDoc pointers) every open document of
// `fileType` that has a file, the most recently opened first. A document
// never saved has no file to name in a quote line: the user is told, by
// its name, and it is left out.
void CollectOpenDocs(CArray* documents, unsigned long fileType);

// How the quote pane lets go of its find request. The search as the user
// types lets events be handled while it runs, and one of them may close the
// pane: a request still searching is stopped and deleted once its search
// returns; any other is deleted now.
void ReleaseFindRequest(CFindRequest* request);
