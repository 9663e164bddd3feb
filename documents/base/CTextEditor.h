#pragma once
// The smallest document: a window showing a text in one multi-line field
// that the user can read, edit, copy from and save as a plain text file.
// It has no file of its own until saved and never reads one; other parts of
// the program open one to show a raw message, an error's full text or a
// report.

#include "documents/base/CBaseDoc.h"

class CMultiLineField;

class CTextEditor : public CBaseDoc {
 public:
  static constexpr OSType kFileType = FourCC(".txt");
  // What Save As writes: a text file any text editor opens.
  static constexpr OSType kSavedCreator = FourCC("ttxt");
  static constexpr OSType kSavedType = FourCC("TEXT");
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 12;

  // A failure while making the window or the field leaves nothing behind.
  explicit CTextEditor(const char* text = "");
  ~CTextEditor() override = default;

  // The field's whole text becomes `text`.
  void SetText(const char* text);
  // At the end of the text, wherever the user left the insertion point.
  void AppendText(const char* text);
  // Writes the field's whole text; an existing file is replaced, and
  // failures are raised.
  bool DoSaveAs(plat::FSSpec* spec) override;

  CMultiLineField* GetTextField() const { return textField; }

 private:
  void MakeTextWindow(const char* text);

  CMultiLineField* textField = nullptr;  // owned by the window
};
