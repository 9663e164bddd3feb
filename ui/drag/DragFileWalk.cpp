/*
 * Turns a clip file's stream into a list of tagged objects: the version is checked first, then
 * each tag is looked at and the actions supply an object that reads itself.
 */
#include "ui/drag/DragFileWalk.h"

#include <algorithm>

#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragDoc.h"

bool IsDragLinkTag(unsigned short tag) { return std::find(std::begin(kLinkTags), std::end(kLinkTags), tag) != std::end(kLinkTags); }

std::vector<DragFileObject> ReadDragFileObjects(CDBStream* stream, DragFileActions* actions) {
  const long version = stream->GetVersionNum();
  if (version < kOldestStreamVersion) FailStore(kFailCloneTooOld);
  if (version > kStreamVersion) FailStore(kFailCloneTooNew);
  std::vector<DragFileObject> objects;
  while (stream->CanReadMore(2)) {
    // The object reads its own tag again as the start of its form.
    unsigned char bytes[2] = {};
    stream->LookNextPart(bytes, 2);
    const auto tag = static_cast<unsigned short>((bytes[0] << 8) | bytes[1]);
    std::unique_ptr<CDBObject> object(actions ? actions->MakeObject(tag) : nullptr);
    // Null actions end the walk here too, so the result is then empty. Objects read before an
    // unknown tag are kept.
    if (!object) break;
    object->SetClipData(stream);
    objects.push_back({tag, std::move(object)});
  }
  return objects;
}
