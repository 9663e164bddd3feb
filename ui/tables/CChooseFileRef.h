#pragma once
// The list of registered files the user picks from: one row an entry of an
// array whose entries begin with a FileRef (they may carry more after it),
// in three columns: the file's name (bold, with the list's icon), its
// folder and its volume.

#include <string>

#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/CChooseDir.h"

class CScrollPane;

constexpr short kVolumeIcon = 3030;
constexpr short kFolderIcon = 3031;

class CChooseFileRef : public CChoosePane {
 public:
  static constexpr short kRowHeight = 17;
  static constexpr short kSideColumnWidth = 120;  // folder and volume
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 10;
  // Ends a name cut to fit its column.
  static constexpr const char* kCutMark = kTruncMark;

  // Fills the scroll pane; the supervisor gets the double clicks.
  CChooseFileRef(CScrollPane* scrollPane, short iconID, CBureaucrat* supervisor);
  ~CChooseFileRef() override = default;

  void DrawCell(TableCell cell, Rect* r) override;
  // The whole text of a cell, before any cut.
  std::string GetCellText(TableCell cell, short width) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void SetArray(CArray* a, bool owns) override;

  short GetIconID() const { return iconID; }

  // The text as it fits in `width` pixels in the current port's font:
  // characters dropped from the end, the last one left replaced by the
  // cut mark, until it fits or two characters are left.
  static std::string FitText(const std::string& text, short width);

 private:
  void AddColumns();
  void SizeColumns();

  short iconID = 0;
};
