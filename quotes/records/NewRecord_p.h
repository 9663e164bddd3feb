#pragma once
// Shared by the quote and invoice records that are made from a record of
// the other kind; nothing outside this folder includes it.

#include "store/objects/CDBResObject.h"

// A copy becomes a record of another kind: it takes the kind's identity and
// drops every id it had as the source (record and element id, time stamp,
// synchronisation ids), so that the customer's file writes it as a new
// record beside the source rather than over it. Its only state is changed.
// The headers and bodies grant it their stored identity.
template <class Record>
void BecomeNewRecord(Record& record, unsigned short tag, OSType recordClass, OSType recordType) {
  record.classTag = tag;
  record.aeClass = recordClass;
  record.resType = recordType;
  record.resID = 0;
  record.timeStamp = 0;
  record.syncIDs.clear();
  record.SetElementID(0);
  record.resState = kResStateChanged;
}
