#pragma once
// Drawing with 32-bit coordinates: each call takes frame coordinates of the
// prepared view (CView::cPreparedView), converts them to drawing
// coordinates with that view's FrameToQD or FrameToQDR (clamped to the
// 16-bit space) and calls the platform's drawing call of the same name.
// A view must be prepared first.

#include "framework/core/LongGeometry.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Region.h"

void LMoveTo(long h, long v);
void LLineTo(long h, long v);
void LClipRect(LongRect* r);

void LEraseRect(LongRect* r);
void LFrameRect(LongRect* r);
void LInvertRect(LongRect* r);
void LPaintRect(LongRect* r);
void LFillRect(LongRect* r, const plat::Pattern* pattern);

void LEraseOval(LongRect* r);
void LFrameOval(LongRect* r);
void LInvertOval(LongRect* r);
void LPaintOval(LongRect* r);
void LFillOval(LongRect* r, const plat::Pattern* pattern);

void LEraseRoundRect(LongRect* r, short ovalWidth, short ovalHeight);
void LFrameRoundRect(LongRect* r, short ovalWidth, short ovalHeight);
void LInvertRoundRect(LongRect* r, short ovalWidth, short ovalHeight);
void LPaintRoundRect(LongRect* r, short ovalWidth, short ovalHeight);
void LFillRoundRect(LongRect* r, short ovalWidth, short ovalHeight, const plat::Pattern* pattern);

void LRectRgn(plat::RgnHandle region, LongRect* r);
// Both rectangles are in the prepared view's frame coordinates.
void LCopyBits(const plat::BitMap* srcBits, const plat::BitMap* dstBits, LongRect* srcRect, LongRect* dstRect,
               short mode, plat::RgnHandle maskRegion);
