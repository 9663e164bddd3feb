/*
 * Moves a picture file between an open fork and memory, header first and picture second, both
 * calls starting from offset 0 whatever the mark was.
 */
#include "platform/files/PictureFile.h"

#include "platform/files/Files.h"
#include "platform/memory/Memory.h"

namespace plat {

OSErr ReadPictureFile(SInt16 refNum, void* header, Handle* picture) {
  *picture = nullptr;
  Size length = 0;
  if (OSErr err = GetEOF(refNum, &length)) return err;
  if (length < kPictureHeaderSize) return eofErr;
  if (OSErr err = SetFPos(refNum, fsFromStart, 0)) return err;
  Size count = kPictureHeaderSize;
  if (OSErr err = FSRead(refNum, &count, header)) return err;
  Handle data = NewHandle(length - kPictureHeaderSize);
  if (!data) return memFullErr;
  count = length - kPictureHeaderSize;
  // Locked so the block cannot move while FSRead writes through the plain pointer *data.
  HLock(data);
  OSErr err = FSRead(refNum, &count, *data);
  HUnlock(data);
  if (err != noErr) {
    DisposeHandle(data);
    return err;
  }
  *picture = data;
  return noErr;
}

OSErr WritePictureFile(SInt16 refNum, const void* header, const void* picture, Size pictureSize) {
  if (pictureSize < 0) return paramErr;
  if (OSErr err = SetFPos(refNum, fsFromStart, 0)) return err;
  Size count = kPictureHeaderSize;
  if (OSErr err = FSWrite(refNum, &count, header)) return err;
  count = pictureSize;
  if (OSErr err = FSWrite(refNum, &count, picture)) return err;
  // Cuts off what a longer old picture leaves behind: 100 new bytes over a 2000-byte file end it
  // at 612.
  return SetEOF(refNum, kPictureHeaderSize + pictureSize);
}

}  // namespace plat
