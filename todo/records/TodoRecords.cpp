#include "todo/records/TodoRecords.h"

void RegisterTodoRecords() {}
