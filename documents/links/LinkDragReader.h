#pragma once
// The reader through which a drag of file links copies the linked files:
// file links (71) and external-file hot links (16727) read from their
// clipboard form.

#include "ui/drag/DragClipFile.h"

class CLinkDragReader : public CDragLinkReader {
 public:
  bool ReadLinkedFile(unsigned short tag, CDBStream* stream, plat::FSSpec* file) override;
};

// Installs the one reader the drag tasks use.
void InstallLinkDragReader();
