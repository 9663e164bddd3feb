#include "documents/base/CTextEditor.h"

#include <cstring>

#include "framework/windows/CDecorator.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/GrafPort.h"
#include "platform/memory/Memory.h"
#include "ui/text/SpecialFields.h"
#include "util/files/FileNames.h"

namespace {
constexpr long kFieldStartSize = 10;
}  // namespace

CTextEditor::CTextEditor(const char* text) : CBaseDoc(true, 0, kFileType) {
  // Once the window is this document's, a throw below disposes of it with
  // the director part of the document.
  MakeTextWindow(text ? text : "");
}

void CTextEditor::MakeTextWindow(const char* text) {
  // Null bounds: the framework's default window rectangle.
  auto* wind = new CWindow(nullptr, false, kProcZoomDocument, false, true, this);
  SetWindow(wind);
  wind->Prepare();
  // The field takes on the port's font as it is made.
  plat::TextFont(kTextFont);
  plat::TextSize(kTextSize);
  textField = new CMultiLineField(wind, wind, kFieldStartSize, kFieldStartSize, 0, 0, sizELASTIC, sizELASTIC, true,
                                  true);
  textField->FitToEnclosure(true, true);
  SetText(text);
  if (gDecorator) gDecorator->StaggerWindow(wind);
  wind->Select();
}

void CTextEditor::SetText(const char* text) { textField->SetTextPtr(text, long(std::strlen(text))); }

void CTextEditor::AppendText(const char* text) {
  const long end = textField->GetLength();
  textField->SetSelection(end, end, false);
  textField->InsertTextPtr(text, long(std::strlen(text)), true);
}

bool CTextEditor::DoSaveAs(plat::FSSpec* spec) {
  // The whole text, bytes as they are: a NUL pasted into the field must not
  // cut the file short.
  ExportToFile(textField->GetTextHandle(), spec, kSavedCreator, kSavedType);
  return true;
}
