#include "reports/CImport.h"

CImport::CImport(CScrollPane*, CDirector* window, short fieldNames, short fieldCount, unsigned char kind)
    : window(window), mappedRows(fieldCount), fieldCount(fieldCount), fieldNames(fieldNames), kind(kind) {}
CImport::~CImport() = default;
void* CImport::GetBasedOn(short classId) { return CTable::GetBasedOn(classId); }
void CImport::FinishSetUp() {}
bool CImport::ChooseFile() { return false; }
void CImport::OpenFile(const plat::FSSpec&) {}
void CImport::ReadFile(const plat::FSSpec&) {}
void CImport::SetData(std::string) {}
void CImport::ResetData() {}
void CImport::RecalcLimits() {}
bool CImport::HasFileSelected() { return false; }
unsigned char CImport::GetFieldValid(short) { return kImportOff; }
void CImport::SetFieldValid(short, unsigned char) {}
unsigned char CImport::GetFieldPart(short) { return 0; }
void CImport::SetFieldPart(short, unsigned char) {}
void CImport::MoveHeaders(short, short) {}
void CImport::SetFieldLimits() {}
void CImport::DeleteFields(short) {}
void CImport::AddFields(short) {}
void CImport::SetRowLimits() {}
long CImport::GetLineCount() { return 0; }
void CImport::SetSampleLine(long line) { sampleLine = line; }
void CImport::SetDelim(unsigned char c) { text.SetDelim(c); }
unsigned char CImport::GetDelim() { return text.GetDelim(); }
void CImport::SetDropQuote(bool on) { text.SetDropQuote(on); }
bool CImport::GetDropQuote() { return text.GetDropQuote(); }
void CImport::SetCRReplace(unsigned char c) { text.SetCRReplace(c); }
unsigned char CImport::GetCRReplace() { return text.GetCRReplace(); }
const CString& CImport::FetchTextAt(long line, short column) { return text.FetchTextAt(line, column); }
bool CImport::LoadObjects() { return false; }
void CImport::PrepareLoad(CObjectList*, CObjectList*, long*) {}
bool CImport::ShowStatus(CObjectList*, CObjectList*, long) { return false; }
void CImport::Import(CDBObject*, std::size_t*) {}
void CImport::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  CTable::DoKeyDown(charCode, keyCode, event);
}
void CImport::DoCommand(long command) { CTable::DoCommand(command); }
void CImport::UpdateMenus() { CTable::UpdateMenus(); }
void CImport::DoClick(EventRef event, Point where, short modifiers, long when) {
  CTable::DoClick(event, where, modifiers, when);
}
void CImport::AdjustCursor(Point where, plat::RgnHandle mouseRgn) { CTable::AdjustCursor(where, mouseRgn); }
void CImport::SelectCell(Point cell, bool extend, bool redraw) { CTable::SelectCell(cell, extend, redraw); }
CMouseTask* CImport::MakeMouseTask(short modifiers) { return CTable::MakeMouseTask(modifiers); }
void CImport::DrawCol(short col, short firstRow, short lastRow, bool hiliteEach) {
  CTable::DrawCol(col, firstRow, lastRow, hiliteEach);
}
void CImport::DrawCell(Point cell, Rect* r) { CTable::DrawCell(cell, r); }
std::string CImport::GetCellText(Point cell, short width) { return CTable::GetCellText(cell, width); }
void CImport::ChangeSize(Rect* delta, bool redraw) { CTable::ChangeSize(delta, redraw); }
void CImport::SizeColumns() {}
void CImport::RedrawSamples(short) {}
void CImport::ActivateImportButton(bool) {}
