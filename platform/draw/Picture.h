#pragma once
// Pictures: drawing recorded as commands, kept as bytes in a handle, and
// replayed into any rectangle at any scale. The byte form is described in
// FORMATS.md beside this file; a picture handle holds exactly those bytes,
// so it goes to a picture file, the clipboard or a resource as it stands.
//
// While a picture is open in a port, the lines, shapes, regions, text and
// pixel copies drawn there are recorded and not shown. The pen, colours and
// text settings in force at each drawing call go in with it.

#include <cstddef>

#include "platform/draw/DrawTypes.h"

namespace plat {

using PicHandle = Handle;

// Starts recording in the current port; `frame` is the picture's own
// coordinate space, mapped onto the destination when it is drawn. Null
// when there is no port, a picture is already open in it, or no memory.
[[nodiscard]] PicHandle OpenPicture(const Rect* frame);
// Ends the recording in the current port; the handle returned by
// OpenPicture is then complete.
void ClosePicture();
// Disposes of a picture made in memory. Pictures read from resources stay
// with the resource layer and are left alone (it hands the same handle out
// again).
void KillPicture(PicHandle pic);

// Replays the picture with its frame mapped onto dstRect: coordinates,
// pen sizes, corner ovals and text sizes scale with it, and nothing is
// drawn outside dstRect. The port's pen, colours and text settings are put
// back afterwards. A damaged picture draws every command before the damage
// and QDError() tells paramErr; an empty frame or rectangle draws nothing.
void DrawPicture(PicHandle pic, const Rect* dstRect);

// The picture's frame; an empty rectangle when the handle does not hold a
// picture header.
Rect GetPictureFrame(PicHandle pic);
Rect* QDGetPictureBounds(PicHandle pic, Rect* bounds);

// A new picture holding a copy of `size` bytes; null (QDError paramErr)
// when they do not begin with a picture header, memFullErr without memory.
// The commands are checked when drawn.
[[nodiscard]] PicHandle NewPictureFromBytes(const void* data, std::size_t size);

// The picture kept as resource "PICT" `id` ({"hex": ...} data in the byte
// form). The same handle comes back while the resource is unchanged;
// ResError() is resNotFound when missing, paramErr when not a picture.
PicHandle GetPicture(SInt16 id);
bool IsResourcePicture(PicHandle pic);
// Whether the resource layer may let go of a resource picture and read it
// again when asked. Resource pictures start purgeable; others never are.
bool PictureIsPurgeable(PicHandle pic);
void SetPicturePurgeable(PicHandle pic, bool purgeable);

// The result of the most recent picture call.
OSErr QDError();

}  // namespace plat
