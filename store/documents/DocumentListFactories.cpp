/*
 * Registers nine list factories of the document classes by name, in one call.
 */
#include "store/documents/DocumentListFactories.h"

#include "store/documents/CLogList.h"
#include "store/documents/CPresetLists.h"
#include "store/documents/CPropsDocDefs.h"
#include "store/documents/CPropsUserList.h"
#include "store/documents/CSynchRecord.h"
#include "store/documents/CSynchRecordSummaryList.h"
#include "store/objects/CRecentFile.h"
#include "store/objects/ListFactories.h"
#include "ui/text/CDBStyledText.h"

// Each string repeats the name of its function. The string is what the registry is given, so
// renaming a function leaves the registered name unchanged unless the string is edited too, and
// code that asks for the list by name depends on it.
void RegisterDocumentListFactories() {
  RegisterListFactory("CDBStyledText_", CDBStyledText_);
  RegisterListFactory("CUserPrefs_recentFiles", CUserPrefs_recentFiles);
  RegisterListFactory("CSynchRecordSummaryList_summaries", CSynchRecordSummaryList_summaries);
  RegisterListFactory("CLastSynchList_", CLastSynchList_);
  RegisterListFactory("CPropsDoc_presetFieldList", CPropsDoc_presetFieldList);
  RegisterListFactory("CPropsDoc_logArchive", CPropsDoc_logArchive);
  RegisterListFactory("CPropsDoc_CLogListtheLog", CPropsDoc_CLogListtheLog);
  RegisterListFactory("CPropsDoc_userList", CPropsDoc_userList);
  RegisterListFactory("CPropsDoc_labelColours", CPropsDoc_labelColours);
}
