/*
 * Connects the names of nine stored lists with the functions that build them, in a single call
 * that fills the shared list factory registry.
 */
#include "documents/base/DocumentListFactories.h"

#include "documents/office/CLogList.h"
#include "documents/presets/CPresetLists.h"
#include "documents/office/CPropsDocDefs.h"
#include "documents/office/CPropsUserList.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "store/objects/CRecentFile.h"
#include "store/objects/ListFactories.h"
#include "ui/text/CDBStyledText.h"

// Each string repeats its function's identifier exactly. A misspelt string would still compile but
// register the factory under another name, so change both together, and add a line here for a new
// list of these classes.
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
