#include "prefs/CApplPrefs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "framework/app/CIdleAlert.h"
#include "framework/core/CException.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/GUIScale.h"
#include "platform/clock/Ticks.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "store/stream/CDBStream.h"
#include "tests/prefs/ApplPrefsFixture.h"
#include "util/files/FileRegistries.h"
#include "util/text/Passwords.h"

namespace prefstest {
namespace c_appl_prefs_test {

// Stored numbers and fields, spelled out.
std::string BE32(unsigned long v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string BE16(unsigned v) { return {char(v >> 8), char(v)}; }
// A length byte and 31 bytes.
std::string Field32(const std::string& s) {
  std::string f(32, '\0');
  f[0] = char(s.size());
  std::memcpy(f.data() + 1, s.data(), s.size());
  return f;
}

void SetP(unsigned char* field, const char* text) {
  field[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(field + 1, text, field[0]);
}

FileRef Ref(const char* volume, long parID, const char* name) {
  FileRef ref;
  SetP(ref.vName, volume);
  ref.parID = plat::SInt32(parID);
  SetP(ref.name, name);
  return ref;
}

class ApplPrefsFile : public ApplPrefsTest {
 protected:
  // Loads the file on a thread of its own, where the offer of a new file
  // is refused (and queued for an idle turn): the failure code, 0 for none.
  // The queued offers are dropped, since no loop runs here to show them.
  short LoadOffTheMainThread() {
    short code = 0;
    std::thread reader([&] {
      try {
        CApplPrefs prefs;
        prefs.SetShiftAtStart(false);
        prefs.LoadFromFile();
      } catch (const CException& e) {
        code = e.Code();
      }
    });
    reader.join();
    CChoreList* chores = app->GetIdleChores();
    for (long i = chores->GetNumItems(); i >= 1; --i) {
      if (auto* queued = dynamic_cast<CIdleAlert*>(chores->NthItem(i))) {
        app->CancelIdleChore(queued);
        delete queued;
      }
    }
    return code;
  }
  // One entry in each registry.
  void FillRegistries() {
    DirRef folder;
    SetP(folder.vName, "Disk:");
    folder.dirID = 0x11223344;
    folder.mark = 2;
    app->GetScanFolders()->Add(&folder);
    CustFileEntry customer{Ref("Disk:", 0x10, "A.cus"), 0x01020304, 7};
    app->GetCustomerFiles()->Add(&customer);
    FileRef group = Ref("Disk:", 0x20, "G.cgp");
    app->GetGroupFiles()->Add(&group);
    UsefulFileEntry useful{Ref("Disk:", 0x30, "L.lyt"), FourCC("QtLt")};
    app->GetUsefulFiles()->Add(&useful);
    FileRef alias = Ref("Disk:", 0x40, "Office");
    app->GetFolderAliases()->Add(&alias);
    app->SetCustFilesChanged(0xA0B0C0D0);
  }
  // The registries as a version-80 file holds them: 68-byte references.
  static std::string OldRegistryBytes() {
    return BE32(1) + Field32("Disk:") + BE32(0x11223344) + BE32(2) +                               // folders
           BE32(1) + Field32("Disk:") + BE32(0x10) + Field32("A.cus") + BE32(0x01020304) + BE16(7) + // customers
           BE32(0xA0B0C0D0) +                                                                     // changed
           BE32(1) + Field32("Disk:") + BE32(0x20) + Field32("G.cgp") +                           // groups
           BE32(1) + Field32("Disk:") + BE32(0x30) + Field32("L.lyt") + "QtLt" +                  // typed files
           BE32(1) + Field32("Disk:") + BE32(0x40) + Field32("Office");                           // aliases
  }
  // A reference in the data stream's own form, as the registries now hold it.
  static std::string StreamRef(const FileRef& ref) {
    CDBStream s(kPrefsFileVersion);
    s.StoreFileRef(&ref);
    Handle h = s.GetDBHandle();
    return std::string(*h + 4, std::size_t(s.GetStoredLength() - 4));
  }
  static std::string RegistryBytes(const std::string& customerName = "A.cus") {
    return BE32(1) + Field32("Disk:") + BE32(0x11223344) + BE32(2) +                                 // folders
           BE32(1) + StreamRef(Ref("Disk:", 0x10, customerName.c_str())) + BE32(0x01020304) + BE16(7) + // customers
           BE32(0xA0B0C0D0) +                                                                       // changed
           BE32(1) + StreamRef(Ref("Disk:", 0x20, "G.cgp")) +                                       // groups
           BE32(1) + StreamRef(Ref("Disk:", 0x30, "L.lyt")) + "QtLt" +                              // typed files
           BE32(1) + StreamRef(Ref("Disk:", 0x40, "Office"));                                       // aliases
  }
  // Every registry emptied, as before a file is read.
  void EmptyRegistries() {
    for (CArray* a : {app->GetScanFolders(), app->GetCustomerFiles(), app->GetGroupFiles(), app->GetUsefulFiles(),
                      app->GetFolderAliases()})
      a->DeleteItems();
  }
  static std::string RefName(const FileRef& ref) { return std::string(plat::PStringView(ref.name)); }
};

TEST_F(ApplPrefsFile, ANewFileHasItsDefaultsAndTheRegistriesInTheirStoredSizes) {
  FillRegistries();
  SetGUIScalePercent(100);
  const std::string expected = BE32(81) + BE32(2) + BE32(0) + BE32(0) + BE32(0) + std::string(1, '\0') +
                               std::string(1, '\x01') + RegistryBytes() + BE32(0) + "USA English" +
                               std::string(1, '\0') + BE16(0) + BE16(100) + BE32(0);
  {
    // The file stays open (for writing) while its object lives.
    CApplPrefs prefs;
    prefs.SetShiftAtStart(false);
    prefs.LoadFromFile();
    EXPECT_EQ(FileBytes(PrefsFile()), expected);
    EXPECT_TRUE(prefs.IsFirstRun()) << "no properties file known";
    EXPECT_TRUE(prefs.GetAppPrefAttr(kAskRegionAtStart));
    EXPECT_EQ(CMultiUserDoc::LocalUserNumber(), 101);
  }

  // Read back into empty registries.
  EmptyRegistries();
  CApplPrefs again;
  again.SetShiftAtStart(false);
  again.LoadFromFile();
  CustFileEntry customer;
  ASSERT_EQ(app->GetCustomerFiles()->GetNumItems(), 1);
  app->GetCustomerFiles()->GetArrayItem(&customer, 1);
  EXPECT_EQ(customer.modDate, 0x01020304u);
  EXPECT_EQ(customer.label, 7);
  EXPECT_EQ(customer.ref.parID, 0x10);
  UsefulFileEntry useful;
  app->GetUsefulFiles()->GetArrayItem(&useful, 1);
  EXPECT_EQ(useful.type, FourCC("QtLt"));
  EXPECT_EQ(app->GetCustFilesChanged(), 0xA0B0C0D0u);
  EXPECT_EQ(FileBytes(PrefsFile()), expected) << "unchanged by reading";
}

TEST_F(ApplPrefsFile, WhatIsStoredReadsBack) {
  auto first = std::make_unique<CApplPrefs>();
  CApplPrefs& prefs = *first;
  prefs.SetShiftAtStart(false);
  prefs.LoadFromFile();
  prefs.SetRegion(4);
  prefs.SetLanguage("Deutsch");
  prefs.SetAppPrefAttr(kAskRegionAtStart, false);
  prefs.SetAppPrefAttr(kQuietOfficeMoves, true);
  prefs.SetStoredPassword(HashPassword("Secret"));
  SetGUIScalePercent(150);
  plat::AliasRecord props;
  props.path = (home / "Office.prp").string();
  props.name = "Office.prp";
  prefs.SetPropFile(&props);
  prefs.SetInstallationUser(102);
  prefs.StorePrefs();
  SetGUIScalePercent(100);
  first.reset();

  CApplPrefs again;
  again.SetShiftAtStart(false);
  again.LoadFromFile();
  EXPECT_EQ(again.GetRegion(), 4);
  EXPECT_STREQ(again.GetLanguage(), "Deutsch");
  EXPECT_TRUE(again.GetAppPrefAttr(kQuietOfficeMoves));
  EXPECT_FALSE(again.GetAppPrefAttr(kAskRegionAtStart));
  EXPECT_EQ(GetGUIScalePercent(), 150);
  EXPECT_EQ(CheckPassword(again.GetStoredPassword(), "Secret"), PasswordResult::accepted);
  ASSERT_NE(again.GetPropFile(), nullptr);
  EXPECT_EQ(again.GetPropFile()->name, "Office.prp");
  EXPECT_FALSE(again.IsFirstRun());
  EXPECT_EQ(again.GetInstallationUser(), 102UL);
  EXPECT_STREQ(again.GetDialCode(), "61") << "the region's values are applied";
  EXPECT_EQ(FileBytes(PrefsFile()).find("Secret"), std::string::npos) << "only the hash is stored";
  SetGUIScalePercent(100);
}

TEST_F(ApplPrefsFile, UnknownVersionsGiveANewFileAndKeepTheOldOne) {
  for (unsigned long version : {28ul, static_cast<unsigned long>(kPrefsFileVersion + 1)}) {
    SCOPED_TRACE(version);
    std::error_code ec;
    std::filesystem::remove_all(PrefsFile().parent_path(), ec);
    std::filesystem::create_directories(PrefsFile().parent_path());
    const std::string old = BE32(version) + "office aliases live here";
    WriteFile(PrefsFile(), old);
    CApplPrefs prefs;
    prefs.SetShiftAtStart(false);
    prefs.LoadFromFile();
    EXPECT_EQ(FileBytes(PrefsFile()).substr(0, 4), BE32(81));
    std::filesystem::path kept = PrefsFile();
    kept += " (old)";
    EXPECT_EQ(FileBytes(kept), old) << "nothing of the office is lost";
  }
}

// A file the previous version wrote, byte for byte, is read without a
// question, its registries' 68-byte references and all, and is written
// back in the current form, the names past 31 bytes then kept whole.
TEST_F(ApplPrefsFile, AVersion80FileIsReadWithoutAQuestionAndWrittenBackWithLongNames) {
  const std::string old = BE32(80) + BE32(2) + BE32(0) + BE32(0) + BE32(0) + std::string(1, '\0') +
                          std::string(1, '\0') + OldRegistryBytes() + BE32(0) + "UK English" + std::string(1, '\0') +
                          BE16(4) + BE16(100);
  WriteFile(PrefsFile(), old);
  // A question, asked off the main thread, would be refused and fail the read.
  ASSERT_EQ(LoadOffTheMainThread(), 0) << "read without a question";
  EmptyRegistries();
  {
    CApplPrefs prefs;
    prefs.SetShiftAtStart(false);
    prefs.LoadFromFile();
    EXPECT_EQ(prefs.GetRegion(), 4);
    EXPECT_STREQ(prefs.GetLanguage(), "UK English");
    EXPECT_EQ(prefs.GetInstallationUser(), 0UL) << "not in the older file";
    ASSERT_EQ(app->GetCustomerFiles()->GetNumItems(), 1);
    CustFileEntry customer;
    app->GetCustomerFiles()->GetArrayItem(&customer, 1);
    EXPECT_EQ(RefName(customer.ref), "A.cus");
    EXPECT_EQ(customer.ref.parID, 0x10);
    EXPECT_EQ(customer.modDate, 0x01020304u);
    EXPECT_EQ(customer.label, 7);
    ASSERT_EQ(app->GetUsefulFiles()->GetNumItems(), 1);
    UsefulFileEntry useful;
    app->GetUsefulFiles()->GetArrayItem(&useful, 1);
    EXPECT_EQ(RefName(useful.ref), "L.lyt");
    EXPECT_EQ(useful.type, FourCC("QtLt"));
    FileRef ref;
    ASSERT_EQ(app->GetGroupFiles()->GetNumItems(), 1);
    app->GetGroupFiles()->GetArrayItem(&ref, 1);
    EXPECT_EQ(RefName(ref), "G.cgp");
    ASSERT_EQ(app->GetFolderAliases()->GetNumItems(), 1);
    app->GetFolderAliases()->GetArrayItem(&ref, 1);
    EXPECT_EQ(RefName(ref), "Office");
    EXPECT_EQ(app->GetCustFilesChanged(), 0xA0B0C0D0u);

    // A customer file whose name the older records could not hold.
    const std::string longName = "Trade customers of the west region \xC3\xA9" + std::string(200, 'x') + ".cus";
    ASSERT_EQ(longName.size(), 241u);
    app->GetCustomerFiles()->DeleteItems();
    CustFileEntry named{Ref("Disk:", 0x10, longName.c_str()), 0x01020304, 7};
    app->GetCustomerFiles()->Add(&named);
    prefs.StorePrefs();
    EXPECT_EQ(FileBytes(PrefsFile()), BE32(81) + BE32(2) + BE32(0) + BE32(0) + BE32(0) + std::string(1, '\0') +
                                          std::string(1, '\0') + RegistryBytes(longName) + BE32(0) + "UK English" +
                                          std::string(1, '\0') + BE16(4) + BE16(100) + BE32(0));
  }
  EmptyRegistries();
  CApplPrefs again;
  again.SetShiftAtStart(false);
  again.LoadFromFile();
  ASSERT_EQ(app->GetCustomerFiles()->GetNumItems(), 1);
  CustFileEntry customer;
  app->GetCustomerFiles()->GetArrayItem(&customer, 1);
  EXPECT_EQ(RefName(customer.ref).size(), 241u) << "kept whole";
  EXPECT_EQ(customer.label, 7);
}

// Cut at every byte, a file's reading fails where it ends; the question
// that offers a new file is refused (asked off the main thread), so the
// failure reaches the caller and the file stays as it was.
TEST_F(ApplPrefsFile, ACutFileIsNeverReadPastItsEndNorLost) {
  FillRegistries();
  const CString hash = HashPassword("pw");
  {
    CApplPrefs prefs;
    prefs.SetShiftAtStart(false);
    prefs.LoadFromFile();
    prefs.SetStoredPassword(hash);
    prefs.StorePrefs();
  }
  const std::string whole = FileBytes(PrefsFile());
  for (std::size_t cut = 4; cut < whole.size(); ++cut) {
    WriteFile(PrefsFile(), whole.substr(0, cut));
    ASSERT_EQ(LoadOffTheMainThread(), 7) << "cut at " << cut;
    ASSERT_EQ(FileBytes(PrefsFile()), whole.substr(0, cut)) << "cut at " << cut;
  }
  // Counts that claim more than is there.
  std::string huge = whole;
  const std::size_t folders = 4 + 4 + 4 + 4 + 4 + std::strlen(hash) + 1 + 1;
  huge.replace(folders, 4, BE32(0x7FFFFFFF));
  WriteFile(PrefsFile(), huge);
  EXPECT_EQ(LoadOffTheMainThread(), 7);
}

// A program killed while it writes the file leaves a whole file: the old
// one or the new one, never a mix.
TEST_F(ApplPrefsFile, AKilledWriteLeavesAWholeFile) {
  {
    CApplPrefs prefs;
    prefs.SetShiftAtStart(false);
    prefs.LoadFromFile();
  }
  for (int round = 0; round < 3; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CApplPrefs prefs;
      prefs.SetShiftAtStart(false);
      prefs.LoadFromFile();
      for (int i = 0;; ++i) {
        for (int n = 0; n < 50; ++n) {
          CustFileEntry e{Ref("Disk:", i * 100 + n, "C.cus"), 1, 1};
          app->GetCustomerFiles()->Add(&e);
        }
        prefs.SetRegion(short(1 + i % 7));
        prefs.StorePrefs();
      }
    }
    // Waits until the child has replaced the file a few times, then kills it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::uintmax_t lastSize = std::filesystem::file_size(PrefsFile());
    int changes = 0;
    while (changes < 5 + round && std::chrono::steady_clock::now() < deadline) {
      std::error_code ec;
      const std::uintmax_t size = std::filesystem::file_size(PrefsFile(), ec);
      if (!ec && size != lastSize) {
        ++changes;
        lastSize = size;
      }
      std::this_thread::yield();
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_GE(changes, 5 + round);
    CApplPrefs prefs;
    prefs.SetShiftAtStart(false);
    EXPECT_NO_THROW(prefs.LoadFromFile()) << "round " << round;
    EXPECT_GE(prefs.GetRegion(), 0);
  }
}

TEST_F(ApplPrefsFile, TheDayWatchTellsHowFarTheDayMoved) {
  LongDateTime now = LongDateToSeconds(2024, 5, 1, 23, 59);
  SetDateTimeSource([&] { return now; });
  CApplPrefs prefs;
  Notices heard;
  heard.DependUpon(&prefs);
  prefs.DoIdle();
  EXPECT_TRUE(heard.reasons.empty());
  now += 120;
  prefs.DoIdle();
  now -= 3 * kSecondsPerDay;
  prefs.DoIdle();
  EXPECT_EQ(heard.reasons, (std::vector<long>{kCalendarDayChanged, kCalendarDayChanged}));
  EXPECT_EQ(heard.seconds, (std::vector<long long>{kSecondsPerDay, -3 * kSecondsPerDay}));
  SetDateTimeSource({});
}

TEST_F(ApplPrefsFile, DefaultFilesOfTheHomeFolderReplaceAliasesThatNoLongerResolve) {
  WriteFile(home / "Office Properties.prp", "x");
  CApplPrefs prefs;
  plat::AliasRecord gone;
  gone.path = (root / "gone" / "Old.prp").string();
  gone.name = "Old.prp";
  prefs.SetPropFile(&gone);
  prefs.CheckDefaultFiles();
  ASSERT_NE(prefs.GetPropFile(), nullptr);
  EXPECT_EQ(prefs.GetPropFile()->name, "Office Properties.prp");
  EXPECT_EQ(prefs.GetMailCentreFile(), nullptr) << "no mail centre file to point at";
}

// "USA English", which a new file names, and "UK English", the choice's
// first item, are the built-in texts: no file is looked for, so a "Lang"
// folder without such a file neither complains nor resets the region.
// (A file that cannot be opened is complained of in CApplPrefsQuestionsTest.)
TEST_F(ApplPrefsFile, TheBuiltInLanguageNamesOpenNoFile) {
  std::filesystem::create_directories(home / "Lang");
  WriteFile(home / "Lang" / "Deutsch.lng", R"([{ "type": "STR#", "id": 2003, "data": ["OK", "Abbrechen"] }])");
  for (const char* language : {"USA English", "UK English", "", "Deutsch"}) {
    SCOPED_TRACE(language);
    {
      CApplPrefs prefs;
      prefs.SetRegion(4);
      prefs.SetAppPrefAttr(kAskRegionAtStart, false);
      prefs.SetLanguage(language);
      prefs.StorePrefs();
    }
    CApplPrefs prefs;
    prefs.SetShiftAtStart(false);
    prefs.LoadFromFile();  // a complaint would wait for an answer here
    EXPECT_EQ(prefs.GetRegion(), 4);
    EXPECT_EQ(plat::LanguageFileOpen(), std::string(language) == "Deutsch");
  }
}

}  // namespace c_appl_prefs_test
}  // namespace prefstest
