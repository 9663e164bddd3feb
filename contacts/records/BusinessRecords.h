#pragma once

// Everything the business records register, in one call: the application
// makes it when it is made, and the records' tests call it themselves.
void RegisterBusinessRecords();
