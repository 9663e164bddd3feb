#include "todo/records/TodoRecords.h"

// The header record is read by the document itself, under its fixed id; the
// to-do and banner lists register their factories here once their records
// exist, and until then their records stay in the file untouched.
void RegisterTodoRecords() {}
