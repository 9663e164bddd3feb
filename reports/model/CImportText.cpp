#include "reports/model/CImportText.h"

std::string ImportCharText(unsigned char) { return {}; }

CImportText::CImportText() = default;
void CImportText::SetData(std::string) {}
void CImportText::Clear() {}
void CImportText::SetSequence(const ImportSequence& seq) { sequence = seq; }
void CImportText::SetDelim(unsigned char c) { sequence.delimiter = c; }
void CImportText::SetDropQuote(bool on) { sequence.dropQuotes = on ? 1 : 0; }
void CImportText::TranslateLineEndsInQuotes() {}
long CImportText::GetLineCount() const { return 0; }
std::size_t CImportText::LineStart(long) const { return 0; }
std::string_view CImportText::LineAt(std::size_t) const { return {}; }
const CString& CImportText::FetchTextItem(std::size_t, short) { return itemText; }
const CString& CImportText::FetchTextAt(long, short) { return itemText; }
short CImportText::CountColumns(long) const { return 1; }
bool CImportText::IsUtf8(std::string_view) { return true; }
void CImportText::Import(CDBObject*, std::size_t*, short) {}
void CImportText::PrepareLoad(CObjectList*, CObjectList*, long*, short, const MakeRecord&, const CheckRecord&,
                              const Progress&) {}
bool CImportText::AtDelim(std::size_t) const { return false; }
bool CImportText::AtQuoteEnd(std::size_t) const { return false; }
