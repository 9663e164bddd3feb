#include "contacts/records/ContactRecords.h"

void RegisterContactRecords() {}
