#include "contacts/window/CMemoPrintDoc.h"

CMemoPrintDoc::CMemoPrintDoc(CPrinter* printer, CMemo*, CCustomer*) : CPrintDisplayDoc(printer) {}
