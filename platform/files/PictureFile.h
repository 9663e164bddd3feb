#pragma once
// Picture files: a 512-byte header that is kept byte for byte, then the
// picture's own bytes. These read and write the two parts of an open fork;
// what the picture bytes mean is the drawing layer's business.

#include "platform/types.h"

namespace plat {

inline constexpr Size kPictureHeaderSize = 512;

// Reads the first kPictureHeaderSize bytes into `header` and the rest into
// a new block that the caller owns. A file shorter than the header is
// eofErr; memFullErr when the block cannot be had. Nothing is handed out
// on a failure.
OSErr ReadPictureFile(SInt16 refNum, void* header, Handle* picture);
// Writes the header at the start, the picture after it, and makes the file
// exactly that long.
OSErr WritePictureFile(SInt16 refNum, const void* header, const void* picture, Size pictureSize);

}  // namespace plat
