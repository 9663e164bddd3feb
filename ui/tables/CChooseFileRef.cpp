/*
 * Shows an array of file references as rows of three cells, each an icon followed by text.
 * DrawCell takes the whole text from GetCellText, which copies the row's entry out of the array
 * and looks up its folder or volume, then has FitText cut it to the column. The side columns have
 * fixed scaled widths and the name column takes the rest, so the widths are worked out again
 * whenever the pane is resized or given another array.
 */
#include "ui/tables/CChooseFileRef.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRef.h"
#include "util/files/FileRefs.h"
#include "util/files/Folders.h"

namespace {

constexpr short kColumns = 3;
constexpr short kSmallIcon = 16;
constexpr short kIconInset = 1;
constexpr short kTextGap = 2;
constexpr short kBaseLineAboveBottom = 3;

// Where each character of `text` begins.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
  // Cutting only at these offsets keeps a character of several bytes from being split.
  std::vector<std::size_t> starts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    starts.push_back(pos);
    plat::DecodeUtf8(text, &pos);
  }
  return starts;
}

}  // namespace

CChooseFileRef::CChooseFileRef(CScrollPane* scrollPane, short iconID, CBureaucrat* supervisor)
    : CChoosePane(scrollPane, supervisor), iconID(iconID) {
  SetDefaultsScale(kSideColumnWidth, kRowHeight);
  AddColumns();
}

void CChooseFileRef::AddColumns() {
  // Adds just the columns still lacking, after the last one, so repeated calls are harmless.
  if (GetColCount() < kColumns) AddCol(short(kColumns - GetColCount()), short(GetColCount() - 1));
  SizeColumns();
}

void CChooseFileRef::SizeColumns() {
  if (GetColCount() < kColumns) return;
  const long side = GUIScaleSize(kSideColumnWidth);
  // The name column never gets less than half a side column: unscaled, a width of 500 leaves 260,
  // while 200 would leave -40 and gets 60.
  const long rest = std::max<long>(long(width) - 2 * side, GUIScaleSize(kSideColumnWidth) / 2);
  SetColWidth(0, short(rest));
  SetColWidthScale(1, kSideColumnWidth);
  SetColWidthScale(2, kSideColumnWidth);
}

void CChooseFileRef::ChangeSize(Rect* delta, bool redraw) {
  CChoosePane::ChangeSize(delta, redraw);
  // Comes after the base call, so that the name column is worked out from the new width.
  SizeColumns();
}

void CChooseFileRef::SetArray(CArray* a, bool owns) {
  CChoosePane::SetArray(a, owns);
  AddColumns();
}

std::string CChooseFileRef::GetCellText(TableCell cell, short /*width*/) {
  if (!array || cell.v < 0 || cell.v >= array->GetNumItems()) return {};
  // Entries may be longer than a FileRef, so the whole element is read into a buffer of its real
  // size and only its front copied out.
  std::vector<char> entry(std::size_t(array->GetElementSize()));
  if (entry.size() < sizeof(FileRef)) return {};
  // Rows count from 0, array items from 1.
  array->GetArrayItem(entry.data(), cell.v + 1);
  FileRef ref;
  std::memcpy(&ref, entry.data(), sizeof ref);
  switch (cell.h) {
    case 0:
      return std::string(plat::PStringView(ref.name));
    case 1: {
      plat::SInt16 vRefNum = 0;
      Str255 folder = {0};
      // The folder can be looked up only once the volume's name gives a reference number;
      // otherwise the text stays empty.
      if (VolName2VRef(ref.vName, &vRefNum)) GetFolderName(vRefNum, ref.parID, folder);
      return std::string(plat::PStringView(folder));
    }
    case 2: {
      std::string volume(plat::PStringView(ref.vName));
      // A volume name stored as "Disk:" is shown as "Disk".
      if (!volume.empty() && volume.back() == ':') volume.pop_back();
      return volume;
    }
    default:
      return {};
  }
}

std::string CChooseFileRef::FitText(const std::string& text, short width) {
  if (plat::TextWidth(text) <= width) return text;
  std::vector<std::size_t> starts = CharacterStarts(text);
  std::string fitted = text;
  while (starts.size() > 2) {
    // Drop the last character, then let the mark stand for the one before.
    starts.pop_back();
    // If "abcdef" is too wide, the first pass drops f and puts the mark in place of e: "abcd" and
    // the mark. The last possible result is "a" and the mark, which may still be too wide; texts
    // of one or two characters come back uncut.
    fitted = text.substr(0, starts.back()) + kCutMark;
    if (plat::TextWidth(fitted) <= width) break;
  }
  return fitted;
}

void CChooseFileRef::DrawCell(TableCell cell, Rect* r) {
  const std::string text = GetCellText(cell, 0);
  // A row without a name draws nothing in its first column; the side columns still draw their
  // icons.
  if (cell.h == 0 && text.empty()) return;
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  // Font, size and face are set before FitText runs, because it measures with the port's current
  // settings and bold is wider.
  plat::TextFace(cell.h == 0 ? plat::bold : 0);

  const short icon = cell.h == 0 ? iconID : cell.h == 1 ? kFolderIcon : kVolumeIcon;
  const short size = short(GUIScaleSize(kSmallIcon));
  Rect iconRect{r->top, short(r->left + kIconInset), short(r->top + size), short(r->left + kIconInset + size)};
  plat::PlotIconID(&iconRect, plat::kAlignNone, plat::kTransformNone, icon);

  const short left = short(iconRect.right + kTextGap);
  const std::string shown = FitText(text, short(r->right - left));
  plat::MoveTo(left, short(r->bottom - GUIScaleSize(kBaseLineAboveBottom)));
  plat::DrawText(shown);
  // Puts the face back to plain, so bold does not carry over into later drawing.
  plat::TextFace(0);
}
