/*
 * Adds a text of its own to the title pane. Drawing stays in the base class, which asks
 * GetTextContent for what to show; SetString stores a new text and redraws the pane only if it is
 * really visible.
 */
#include "ui/dialogs/CTextPane.h"

#include <cstring>

#include "ui/PaneServices.h"
#include "ui/controls/ControlClassIds.h"

CTextPane::CTextPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                     SizingOption hSizing, SizingOption vSizing)
    : CTitlePane(enclosure, supervisor, width, height, h, v, hSizing, vSizing, 0, 0) {}

void* CTextPane::GetBasedOn(short classId) {
  return classId == kClassCTextPane ? this : CTitlePane::GetBasedOn(classId);
}

void CTextPane::GetTextContent(unsigned char* str) {
  if (text.IsEmpty())
    CTitlePane::GetTextContent(str);
  else
    text.GetPStr(str);
}

// Null counts as empty, and empty brings the string-list entry back.
void CTextPane::SetString(const char* s) {
  if (!s) s = "";
  if (std::strcmp(s, text) == 0) return;
  text = s;
  if (ReallyVisible()) ForceDrawPane(this);
}

void CTextPane::SetString(const unsigned char* p) { SetString(static_cast<const char*>(CString(p))); }
