#pragma once
// The user's trash: the folder files dragged to the trash go to. One trash
// serves every volume.

#include "platform/types.h"

namespace plat {

// $XDG_DATA_HOME/Trash/files (else ~/.local/share/Trash/files), made when
// missing; `folder` names the folder itself (its parent id and its name).
OSErr FindTrashFolder(SInt16 vRefNum, FSSpec* folder);
// Whether `folder` is the trash folder.
bool IsTrashFolder(const FSSpec& folder);

}  // namespace plat
