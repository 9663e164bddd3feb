#pragma once

// Registers the to-do file's class tags and list factories, which stored
// files name, so that reading a to-do file can make its records.
void RegisterTodoRecords();
