/*
 * Opens a clip file in three steps: GetDragFileData copies its two resources into memory and
 * closes it, ReadDragFileObjects turns the data into objects, and the actions act on each in
 * stream order. The types are required to be present but are not used further.
 */
#include "ui/drag/OpenDragFile.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragCats.h"
#include "util/services/StandardDialogService.h"

DragFileActions* gDragFileActions = nullptr;

namespace {

bool FileResource(plat::SInt16 refNum, OSType type, std::vector<plat::UInt8>* out) {
  const plat::Resource* r = plat::GetResource(type, 0);
  // A resource lookup can also find one in another open resource file, so the home file is
  // compared to accept only this file's own.
  if (!r || plat::HomeResFile(r) != refNum) return false;
  *out = plat::GetResourceBytes(type, 0);
  return true;
}

// Asks once before any link opens; no one to ask counts as no.
bool MayOpenLinks(const std::vector<DragFileObject>& objects, DragFileActions* actions) {
  long count = 0;
  std::string first;
  for (const DragFileObject& o : objects) {
    if (!IsDragLinkTag(o.tag)) continue;
    if (count++ == 0) first = actions->LinkName(o.object.get());
  }
  if (count == 0) return true;
  CStandardDialogService* dialogs = StandardDialogService();
  if (!dialogs) return false;
  std::string text;
  plat::GetIndString(text, kDragFileStrings, kOpenLinksQuestion);
  // The count goes in first, so a ^0 inside the link's name is left as it stands.
  text = ReplaceParam(ReplaceParam(text, std::to_string(count), 0), first, 1);
  // The text is cut to 255 bytes because the length byte of a Str255 can count no more.
  Str255 message{};
  TCLctopstrcpy(message, std::string(plat::Utf8Cut(text, 255)).c_str());
  return dialogs->ConfirmDialog(message, 0, 0, 0);
}

}  // namespace

bool GetDragFileData(const plat::FSSpec& file, std::vector<plat::UInt8>* data, std::vector<plat::UInt8>* types) {
  std::filesystem::path path;
  if (plat::FSSpecToPath(file, &path) != plat::noErr) return false;
  // Opening a resource file makes it the current one, so the earlier one is remembered and put
  // back at the end, whether or not both resources were found.
  const plat::SInt16 previous = plat::CurResFile();
  const plat::SInt16 refNum = plat::OpenResourceFile(path, plat::fsRdPerm);
  if (refNum < 0) return false;
  const bool ok = FileResource(refNum, FourCC("data"), data) && FileResource(refNum, FourCC("type"), types);
  plat::DiscardResFile(refNum);
  plat::UseResFile(previous);
  return ok;
}

void OpenDragStream(CDBStream* stream, DragFileActions* actions) {
  // Everything is read before anything opens: a damaged file opens nothing.
  std::vector<DragFileObject> objects = ReadDragFileObjects(stream, actions);
  if (objects.empty() || !MayOpenLinks(objects, actions)) return;
  for (DragFileObject& o : objects) actions->Act(o.tag, o.object.get());
}

void OpenDragFile(const plat::FSSpec& file) {
  std::vector<plat::UInt8> data, types;
  if (!GetDragFileData(file, &data, &types)) FailStore(kFailEndOfData);
  CDBStream stream(reinterpret_cast<const char*>(data.data()), long(data.size()));
  OpenDragStream(&stream, gDragFileActions);
}
