/*
 * Applies a set of text attributes to the current port and can undo that. Restore and PutBack work
 * as a pair around the drawing: a second Restore without a PutBack between them would record this
 * link's own settings as the port's.
 */
#include "framework/views/CTextEnvirons.h"

#include "framework/views/ViewClassIds.h"
#include "framework/views/ViewServices.h"
#include "platform/draw/GrafPort.h"

namespace {
constexpr short kStyleBits = 0xFF;
}  // namespace

void* CTextEnvirons::GetBasedOn(short classId) {
  return classId == kClassCTextEnvirons ? this : CEnvironment::GetBasedOn(classId);
}

CTextEnvirons* CTextEnvirons::Copy() {
  // Built from putBack alone, so unlike the copy constructor this does not take the chain along.
  auto* copy = new CTextEnvirons(putBack);
  copy->text = text;
  copy->saved = saved;
  return copy;
}

void CTextEnvirons::Restore() {
  CEnvironment::Restore();
  plat::GrafPtr port = plat::GetPort();
  if (putBack && port) {
    saved.font = plat::GetPortTextFont(port);
    saved.size = plat::GetPortTextSize(port);
    saved.style = short(plat::GetPortTextFace(port) & kStyleBits);
    saved.mode = plat::GetPortTextMode(port);
  }
  plat::TextFont(text.font);
  GUITextSize(text.size);
  plat::TextFace(plat::Style(text.style));
  plat::TextMode(text.mode);
}

void CTextEnvirons::PutBack() {
  if (!putBack) return;
  plat::TextFont(saved.font);
  // Plain TextSize, since GUITextSize would scale the saved size a second time.
  plat::TextSize(saved.size);
  plat::TextFace(plat::Style(saved.style));
  plat::TextMode(saved.mode);
}
