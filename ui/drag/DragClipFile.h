#pragma once
// What dragged objects become outside the program: a drag clip file (a
// resource file of type "DrgG", creator "vCus", holding the clone stream
// as resource "data" 0, the clip types as resource "type" 0 and maybe a
// custom icon), or, for links to files, copies of the linked files.

#include <string>

#include "framework/core/CString.h"
#include "platform/types.h"

class CDBStream;
class CDragAllOver;

// The custom icon's id, and the family the object's small icons are drawn onto.
constexpr short kCustomIconID = -16455;
constexpr short kClipFileIconFamily = 1008;
// Where the default clip-file name is.
constexpr short kDragStringList = 128;
constexpr short kDragStringClipName = 5;
// Class tags of the links a drag of files may carry.
constexpr unsigned short kTagFileLink = 71;
constexpr unsigned short kTagExternalHotLink = 16727;

// Reads a link of one of the tags above from a stream (its clipboard form)
// and answers the file it points to. The links live above the windows, so
// they install a reader; without one a drag of links makes a clip file.
class CDragLinkReader {
 public:
  virtual ~CDragLinkReader() = default;
  // False when the link names no file that can be had; failures are raised.
  virtual bool ReadLinkedFile(unsigned short tag, CDBStream* stream, plat::FSSpec* file) = 0;
};
void SetDragLinkReader(CDragLinkReader* reader);
CDragLinkReader* GetDragLinkReader();

// The clip file's name before it is made unique: `guff` (or the default
// name when empty), every carriage return a comma, an ellipsis and '+'
// after it when the drag carries several objects, then made fit to be a
// file name.
std::string DragClipFileName(const CString& guff, bool several);

// Copies the files the links in `stream` point to into the folder that
// `folderFile` names (vRefNum and parID); true when at least one was.
bool CopyDragFile(CDragAllOver* task, CDBStream* stream, plat::FSSpec* folderFile);
// Writes a clip file into that folder; `folderFile` then names it. The
// file appears whole or not at all: a failure leaves the folder as it was.
bool MakeDragClipFile(CDragAllOver* task, CDBStream* stream, plat::FSSpec* folderFile);
