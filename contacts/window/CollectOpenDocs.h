#pragma once
// The open documents of one file type that quick add may search.

class CArray;

// The alert that names a document without a file (string list 2021, item 5).
constexpr short kOpenDocsAlertList = 2021;
constexpr short kOpenDocsNeverSaved = 5;

// Appends to `documents` (CBaseDoc pointers) every open document of
// `fileType` that has a file, the most recently opened first. A document
// never saved has no file to name in a quote line: the user is told, by
// its name, and it is left out.
void CollectOpenDocs(CArray* documents, unsigned long fileType);
