/*
 * Turns a dragged link's clipboard form into the linked file. ReadLinkedFile fills a temporary
 * link from the stream according to the tag, and Resolve asks that link for its file; other tags
 * answer false with the stream unread.
 */
#include "documents/links/LinkDragReader.h"

#include "framework/core/CException.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "store/stream/CDBStream.h"

namespace {

// The linked file, or false when it cannot be found now.
bool Resolve(CFileLink* link, plat::FSSpec* file) {
  try {
    link->GetFileSpec(file);
    return true;
  } catch (const CException&) {
    // When the lookup raises, GetLastFileSpec decides the answer.
    return link->GetLastFileSpec(file);
  }
}

}  // namespace

bool CLinkDragReader::ReadLinkedFile(unsigned short tag, CDBStream* stream, plat::FSSpec* file) {
  if (tag == kTagCFileLink) {
    CFileLink link;
    link.SetClipData(stream);
    return Resolve(&link, file);
  }
  if (tag == kTagCFileExternalHotLink) {
    CFileExternalHotLink link;
    link.SetClipData(stream);
    return Resolve(link.GetFileLink(), file);
  }
  return false;
}

void InstallLinkDragReader() {
  static CLinkDragReader reader;
  SetDragLinkReader(&reader);
}
