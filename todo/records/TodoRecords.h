#pragma once

// Registers the to-do file's class tags and list factories, which stored
// files name, so that reading a to-do file can make its records.
void RegisterTodoRecords();

class CDBObject;
// Makes the to-do file's header record (class tag 89) on its own, for a
// reader that meets the tag; any other tag makes nothing.
CDBObject* CTodoDoc_header(unsigned short tag, long masterData);
