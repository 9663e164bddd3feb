#pragma once
// Reply templates: the e-mail files (".vqe") among the merge documents the
// office-folder scans list. They are numbered 1, 2, ... in the order of the
// merge-file registry, counting only such files, and the reply-with menus
// show them under that numbering.

#include "platform/types.h"

// The n-th reply template (from 1); false when there are fewer than n.
bool GetReplyWithSpec(plat::FSSpec* out, long n);

// One item per reply template, template i as item firstItem + i - 1, named
// by its file name without its 3- or 4-letter extension, without a command
// number of its own (the item is addressed by menu and item). Nothing
// happens for a menu the menu bar does not know.
void BuildReplyWithMenu(short menuID, short firstItem);
