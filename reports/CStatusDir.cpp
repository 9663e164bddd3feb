#include "reports/CStatusDir.h"

CStatusDir::CStatusDir(CObjectList* errors) : errors(errors) {}

CStatusDir::~CStatusDir() = default;

long CStatusDir::Run(long, long) { return 101; }

void CStatusDir::DoCommand(long command) { CDLOGExtraDir::DoCommand(command); }

bool CStatusDir::AskToImport(long, CObjectList*, long) { return false; }

void CStatusDir::ShowErrors() {}

ErrorLinePieces SplitErrorLine(const std::string& line, short, unsigned char, bool) { return {line, "", ""}; }

CErrorPane::CErrorPane(CScrollPane*, CObjectList*) {}

CErrorPane::~CErrorPane() = default;

void CErrorPane::DrawCell(Point, Rect*) {}

void CErrorPane::DoClick(EventRef, Point, short, long) {}
