#include "reports/CExport.h"

CExportPane::CExportPane(CScrollPane*, short aFieldListID, short aFieldCount, short aFileNameIndex,
                         CObjectList* someRecords, const ExportSequence* aSequence)
    : fieldListID(aFieldListID), fieldCount(aFieldCount), fileNameIndex(aFileNameIndex), records(someRecords) {
  if (aSequence) sequence = *aSequence;
}

CExportPane::~CExportPane() = default;

void CExportPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CTable::ProviderChanged(provider, reason, info);
}

void CExportPane::DoClick(EventRef event, Point where, short modifiers, long when) {
  CTable::DoClick(event, where, modifiers, when);
}

void CExportPane::DrawCell(Point, Rect*) {}

void CExportPane::SetControls(CSingleCharFld* delimiter, CSingleCharFld* replacement, CCheckBox* quote,
                              CCheckBox* title, CView* sample) {
  delimiterField = delimiter;
  replacementField = replacement;
  quoteBox = quote;
  titleBox = title;
  sampleView = sample;
}

void CExportPane::CollectData() {}

void CExportPane::GetColDefs(ExportSequence* out) {
  CollectData();
  *out = sequence;
}

std::string CExportPane::MakeSampleText(bool) { return {}; }
void CExportPane::SetSampleText() {}
bool CExportPane::CanSeeField(short, bool) { return true; }
short CExportPane::Field2Row(short) { return -1; }
void CExportPane::ToggleField(short) {}
void CExportPane::BuildExportLine(std::string&, CDBObject*) {}
void CExportPane::ExportObject(std::string&, CDBObject*) {}
std::string CExportPane::MakeExportText() { return {}; }
bool CExportPane::DoExport() { return false; }

CExport::CExport(CObjectList* records, short fieldListID, short fieldCount, short, short fileNameIndex,
                 const ExportSequence* sequence)
    : pane(new CExportPane(nullptr, fieldListID, fieldCount, fileNameIndex, records, sequence)) {}

CExport::~CExport() = default;

void CExport::DoCommand(long command) { CDLOGExtraDir::DoCommand(command); }

void CExport::GetColDefs(ExportSequence* out) { pane->GetColDefs(out); }
