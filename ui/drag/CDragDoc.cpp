/*
 * Installs the objects of a clone stream one after another, once the stream's version is known to
 * be readable.
 */
#include "ui/drag/CDragDoc.h"

#include "framework/core/Failures.h"
#include "store/stream/CDBStream.h"

void CDragDoc::InstallClones(CDBStream* stream, Point where, bool dropped) {
  if (!stream) return;
  if (stream->GetVersionNum() < kOldestStreamVersion)
    Failure(kFailCloneTooOld, SpecifyMsg(kDataErrorList, kFailCloneTooOld));
  if (stream->GetVersionNum() > kStreamVersion)
    Failure(kFailCloneTooNew, SpecifyMsg(kDataErrorList, kFailCloneTooNew));
  // Fewer than 2 bytes cannot hold a tag, so a stream without a closing tag of 0 also ends
  // quietly.
  while (stream->CanReadMore(2)) {
    unsigned char tag[2] = {};
    stream->LookNextPart(tag, 2);
    if (tag[0] == 0 && tag[1] == 0) break;
    const long before = stream->GetLoadPosition();
    if (!Install1Clone(stream, where, dropped)) break;
    // An installer that read nothing would loop for ever.
    if (stream->GetLoadPosition() == before) break;
  }
}
