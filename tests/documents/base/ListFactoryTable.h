#pragma once
// The class-tag table of the stored formats (store/FORMATS.md, "Class tags
// of the lists") held against every registered list factory: each row's
// tag makes the class the row names, every other tag of the table (and any
// tag no list knows) makes nothing, and a list reading a tag its factory
// does not know fails with 9. Each layer's test program checks the rows of
// the factories it registers.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "documents/office/CLabelColour.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/presets/CPresetField.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "documents/office/CUser.h"
#include "store/objects/CRecentFile.h"
#include "store/objects/ListFactories.h"
#include "store/objects/ObjectTestSupport.h"
#include "ui/text/CDBStyledText.h"

namespace listfactorytable {

using namespace objtest;

template <class T>
bool Is(CDBObject* object) {
  return dynamic_cast<T*>(object) != nullptr;
}

// One row of the table: a factory, one of its tags and the class it makes.
struct Row {
  const char* factory;
  unsigned short tag;
  bool (*isClass)(CDBObject*);
};

// The rows of the factories the documents layer registers.
inline std::vector<Row> DocumentRows() {
  return {
      {"CDBStyledText_", 16977, Is<CDBTextStyle>},
      {"CSynchRecordSummaryList_summaries", 16972, Is<CSyncRecordSummary>},
      {"CUserPrefs_recentFiles", 16966, Is<CRecentFile>},
      {"CLastSynchList_", 106, Is<CSynchRecord>},
      {"CPropsDoc_presetFieldList", 16715, Is<CPresetField>},
      {"CPropsDoc_logArchive", 16718, Is<CLogList>},
      {"CPropsDoc_CLogListtheLog", 16717, Is<CLogRecord>},
      {"CPropsDoc_userList", 16721, Is<CUser>},
      {"CPropsDoc_labelColours", 16984, Is<CLabelColour>},
  };
}

// Every tag of the whole table, and two that no list knows.
inline const unsigned short kAllTags[] = {
    0,     48,    49,    50,    51,    54,    55,    56,    57,    65,    66,    67,    69,    70,    71,
    72,    73,    75,    76,    77,    78,    80,    81,    82,    83,    84,    86,    87,    88,    90,
    97,    98,    99,    101,   104,   105,   106,   109,   111,   114,   115,   117,   118,   119,   120,
    122,   16705, 16706, 16707, 16708, 16709, 16710, 16712, 16713, 16715, 16717, 16718, 16720, 16721, 16722,
    16723, 16724, 16725, 16726, 16727, 16728, 16962, 16966, 16972, 16977, 16978, 16979, 16980, 16981, 16982,
    16983, 16984, 65535};

// Every registered factory has rows in `rows`, makes exactly their classes
// and refuses the rest.
inline void CheckEveryRegisteredFactory(const std::vector<Row>& rows) {
  const std::vector<std::string> names = ListFactoryNames();
  for (const Row& row : rows)
    EXPECT_NE(std::find(names.begin(), names.end(), row.factory), names.end()) << row.factory << " is registered";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CObjectList::MasterProc factory = FindListFactory(name);
    ASSERT_NE(factory, nullptr);
    std::set<unsigned short> own;
    for (const Row& row : rows) {
      if (name != row.factory) continue;
      own.insert(row.tag);
      CDBObject* made = factory(row.tag, 0);
      ASSERT_NE(made, nullptr) << row.tag;
      EXPECT_TRUE(row.isClass(made)) << row.tag;
      EXPECT_EQ(made->GetBlockStart(), row.tag);
      delete made;
    }
    EXPECT_FALSE(own.empty()) << "a registered factory has its rows in the table";
    for (unsigned short tag : kAllTags) {
      if (own.count(tag)) continue;
      CDBObject* made = factory(tag, 0);
      EXPECT_EQ(made, nullptr) << tag;
      delete made;
    }

    // A list with this factory refuses a tag of another list.
    const unsigned short foreign = own.count(16977) ? 106 : 16977;
    CObjectList list(true, true, false, false);
    list.SetMasterProc(factory);
    auto s = Reading(kStreamVersion, Cat({Hex("00 43"), Tag(foreign), Hex("00 00")}));
    EXPECT_EQ(FailureOf([&] { list.LoadDB(s.get()); }), kErrUnknownTagLoading);
  }
}

}  // namespace listfactorytable
