#pragma once

// Registers the mail store's list factories, which stored files name, so
// that reading a mail store can make its records.
void RegisterMailRecords();
