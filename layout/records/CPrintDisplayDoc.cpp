/*
 * Defines the print-out document with empty title, print and layout steps; calling them changes
 * nothing.
 */
#include "layout/records/CPrintDisplayDoc.h"

CPrintDisplayDoc::CPrintDisplayDoc(CPrinter*) : CBaseDoc() {}

CPrintDisplayDoc::~CPrintDisplayDoc() = default;

void CPrintDisplayDoc::SetTitleRow(short, short) {}

void CPrintDisplayDoc::Print(bool) {}

void CPrintDisplayDoc::FinishedFields() {}
