#pragma once
// Opening a drag clip file as the user opens a document: what it holds is
// opened (to-dos as notes, links, products' information). Such a file may
// come from another machine, so when it holds links the user is asked once
// before any opens.

#include <vector>

#include "platform/types.h"
#include "ui/drag/DragFileWalk.h"

// The question asked before a clip file's links open: entry 1 of the list,
// with ^0 the number of links and ^1 the first one's name.
constexpr short kDragFileStrings = 2076;
constexpr short kOpenLinksQuestion = 1;

// The application object's actions; null until it sets them.
extern DragFileActions* gDragFileActions;

// The clip file's "data" and "type" resources; false when the file cannot
// be read as a clip file or lacks either.
bool GetDragFileData(const plat::FSSpec& file, std::vector<plat::UInt8>* data, std::vector<plat::UInt8>* types);

// A file that cannot be read as a clip file (damaged, or lacking its data or
// types) fails with the damaged-data failure (7); a stream of another
// version or a damaged one raises its failure. Either way nothing opens.
void OpenDragFile(const plat::FSSpec& file);
// The same for the clip file's stream.
void OpenDragStream(CDBStream* stream, DragFileActions* actions);
