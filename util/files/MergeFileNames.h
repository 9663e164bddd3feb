#pragma once
// Names and places of merge results: the files a merge of a template with
// a record writes.

#include <string_view>

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

// A merge result is named for its template, the merged record and the day.
// A record's name becomes part of a file name as it stands otherwise, so
// besides ':' (to ';'), '/' (to '-') and '\' (to '_'), NUL and control
// characters and a leading full stop become '_'.
constexpr std::size_t kMergeNameBytes = 27;

// The proposed name of a merge result: the template's name without its
// extension, ", ", the record's name, " " and today's short date, made safe
// as above, cut to 27 bytes on a character boundary, then ".txt" when the
// template's name ends in ".txt", else ".rtf".
void GetMergeFileName(CString* out, ConstStringPtr templateName, std::string_view objectName);

// Where a new merge result named `name` is saved. The user's merge-results
// folder when its alias still leads to one; else, with merge results saved
// automatically, the folder of that name in the home folder (made when
// missing). Saving automatically, the name gets its extension and is made
// free in the folder, without a dialog; otherwise the Save dialog asks,
// starting in that folder when there is one. False when the user cancels
// or no place can be had.
bool GetNewMergeFileName(const char* prompt, StringPtr name, FileRef* out);

// The template behind a command of the merge menu, with its finder
// information; a name ending in ".lbl" counts as a label template whatever
// its finder type. False when the command names no template.
bool GetMergeFileRef(long command, FileRef* out, plat::FInfo* info);
