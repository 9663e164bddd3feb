#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Region.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Screens.h"
#include "platform/resources/Resource.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CFileHotLink.h"
#include "framework/views/CPane.h"
#include "ui/drag/CDragIcon.h"
#include "store/objects/StoreIds.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/services/StandardDialogService.h"
#include "util/files/FileRegistries.h"
#include "tests/framework/documents/DocFixture.h"
#include "tests/platform/files/FileSizeLimit.h"

namespace c_base_doc_test {

// Four bytes with the highest first, as the streams store a long: Word(80) is 00 00 00 50. Higher
// bits of a wider value are dropped.
std::string Word(unsigned long v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// Two bytes, highest first. A negative number comes out in two's complement, so Short(-287) is FE
// E1.
std::string Short(int v) { return std::string{char(v >> 8), char(v)}; }
std::string RectBytes(int t, int l, int b, int r) { return Short(t) + Short(l) + Short(b) + Short(r); }

// A small document: a text and a list of numbers, with the window's place
// at the start of its stream (or in the trailer when asked).
class NoteDoc : public CBaseDoc {
 public:
  // The prefix picks the title's leading words from a string list, and 0 means none. No window is
  // built, so the tests that use this class directly work on the file alone.
  explicit NoteDoc(bool trailer = false, short prefix = 0) : CBaseDoc(false, prefix, plat::FourCC("VQnt")) {
    SetTrailerPrefs(trailer);
    SetBuildsWindow(false);
    SetHidden(true);
  }
  void StoreDB(CDBStream* s) override {
    s->StoreCString(text.c_str());
    s->StoreLong(long(numbers.size()));
    for (long n : numbers) s->StoreLong(n);
  }
  // Reads in the order StoreDB writes: the text up to its zero byte, a count, then that many
  // four-byte numbers.
  void LoadDB(CDBStream* s) override {
    CString t;
    s->LoadCString(t);
    text = static_cast<const char*>(t);
    long count = 0;
    s->LoadLong(&count);
    // The count comes from the file, so it is checked before the loop relies on it. A stored count
    // of 0x7FFFFFFF with nothing after it fails here with kFailEndOfData instead of starting two
    // thousand million reads. The old numbers are still in place at that point, but the text has
    // already been replaced.
    if (count < 0 || !s->CanReadMore(count * 4)) FailStore(kFailEndOfData);
    numbers.clear();
    for (long i = 0; i < count; ++i) {
      long n = 0;
      s->LoadLong(&n);
      numbers.push_back(n);
    }
    // Files before version 60 kept the text in capitals only.
    if (convertOld && s->GetVersionNum() < 60) SetChanged(true);
  }
  bool WarnUpdateFile(plat::FSSpec*) override { return allowUpdate; }
  void StorePrefs(CDBStream* s) override { s->StoreLong(prefsValue); }
  // What is read goes to a different field from what is written, so a test can set the value to
  // write without hiding whether anything was read. prefsRead stays 0 until preferences have been
  // loaded.
  void LoadPrefs(CDBStream* s) override { s->LoadLong(&prefsRead); }

  std::string text;
  std::vector<long> numbers;
  bool convertOld = false;
  bool allowUpdate = true;
  long prefsValue = 0x0A0B0C0D;
  long prefsRead = 0;
};

// The stored form of a NoteDoc of `version` without trailer.
std::string NoteFile(unsigned long version, const std::string& text, std::initializer_list<long> numbers) {
  // The zero rectangle is the window's place of a document without a window. For version 80, "old"
  // and {7} this gives 4 + 8 + 4 + 4 + 4 = 24 bytes. A document with a trailer has no rectangle
  // here, so its tests build their bytes themselves.
  std::string s = Word(version) + RectBytes(0, 0, 0, 0) + text + '\0' + Word(numbers.size());
  for (long n : numbers) s += Word(static_cast<unsigned long>(n));
  return s;
}

class BaseDocTest : public DocTest {
 protected:
  fs::path Put(const std::string& name, const std::string& bytes) {
    WriteFile(folder / name, bytes);
    return folder / name;
  }
  // Gives 0 when the file opened and the failure's code when it did not, so that a test can
  // compare both outcomes in one table.
  short Open(NoteDoc& doc, const fs::path& path) {
    plat::FSSpec spec = SpecOf(path);
    return CodeOf([&] { doc.OpenFSFile(&spec); });
  }
};

TEST_F(BaseDocTest, OpensTheVersionsItKnowsAndRefusesOthers) {
  struct Case {
    unsigned long version;
    bool allowUpdate;
    short code;
  };
  // The accepted range is 29 to 80 with both ends included, so the table tries each end and the
  // number just outside it. Version 56 lies inside the range and fails only because allowUpdate is
  // false.
  const Case cases[] = {
      {29, true, 0}, {80, true, 0}, {28, true, kErrFileTooOld}, {81, true, kErrFileTooNew},
      {56, false, kFailCancelled},  // the user declined the update
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    NoteDoc doc;
    doc.allowUpdate = c.allowUpdate;
    EXPECT_EQ(Open(doc, Put("notes", NoteFile(c.version, "hello", {1, 2}))), c.code);
    if (c.code == 0) {
      EXPECT_EQ(doc.text, "hello");
      EXPECT_EQ(doc.numbers, (std::vector<long>{1, 2}));
      EXPECT_EQ(doc.GetFileVersion(), long(c.version));
      EXPECT_NE(doc.GetFile(), nullptr);
    } else {
      // A refused file must not stay attached, or a later save could write over a file the
      // document never loaded.
      EXPECT_EQ(doc.GetFile(), nullptr);
    }
  }
}

TEST_F(BaseDocTest, AConvertedOldFileIsRewrittenAtOnceAndAnUnchangedOneIsLeftAlone) {
  for (bool converts : {true, false}) {
    SCOPED_TRACE(converts);
    // Both rounds start from the same version 56 bytes, put back here because the first round
    // rewrites the file.
    const std::string old = NoteFile(56, "old", {7});
    const fs::path path = Put("old notes", old);
    NoteDoc doc;
    doc.convertOld = converts;
    ASSERT_EQ(Open(doc, path), 0);
    if (converts) {
      // The whole file is compared: the version word goes from 56 to 80 while the text and the
      // number stay the same. The save also clears the changed mark that LoadDB set.
      EXPECT_EQ(Contents(path), NoteFile(80, "old", {7}));
      EXPECT_FALSE(doc.GetChanged());
    } else {
      EXPECT_EQ(Contents(path), old);
    }
  }
}

TEST_F(BaseDocTest, DamagedFilesFailAndTheDocumentKeepsNoFile) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first text has no closing zero byte, the second has a count with no numbers behind it, and
  // the third has two bytes where the version needs four. The explicit length 2 keeps the zero
  // bytes, which would otherwise end the string at once.
  const Case cases[] = {
      {"cut in the text", Word(80) + RectBytes(0, 0, 0, 0) + "hel"},
      {"a count beyond the data", Word(80) + RectBytes(0, 0, 0, 0) + "x" + '\0' + Word(0x7FFFFFFF)},
      {"shorter than the version", std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoteDoc doc;
    EXPECT_EQ(Open(doc, Put("bad", c.bytes)), kFailEndOfData);
    EXPECT_EQ(doc.GetFile(), nullptr);
    // Opening a damaged file must not write to it, so that the user still has the same bytes to
    // recover from.
    EXPECT_EQ(Contents(folder / "bad"), c.bytes);
  }
}

TEST_F(BaseDocTest, ATrailerDocumentSavedTwiceEndsWithOneTrailer) {
  {
    // The inner block closes the document before the file is read, so the comparison also covers
    // anything written on closing.
    NoteDoc doc(true);
    doc.text = "labels";
    doc.numbers = {3};
    plat::FSSpec spec = SpecOf(folder / "labels");
    ASSERT_TRUE(doc.DoSaveAs(&spec));
    doc.prefsValue = 0x11223344;
    ASSERT_TRUE(doc.DoSave());
  }
  const std::string bytes = Contents(folder / "labels");
  // The data, the empty trailer's place, the trailer stream, its length.
  const std::string trailer = Word(80) + Word(0x11223344);
  // The data is 4 + 7 + 4 + 4 = 19 bytes, the trailer stream 8 and its length word 4, so the file
  // must be 31 bytes long. A second save that added its trailer after the first one would make it
  // longer.
  const std::string data = Word(80) + "labels" + '\0' + Word(1) + Word(3);
  EXPECT_EQ(bytes, data + trailer + Word(trailer.size()));

  NoteDoc again(true);
  ASSERT_EQ(Open(again, folder / "labels"), 0);
  EXPECT_EQ(again.text, "labels");
  EXPECT_TRUE(again.LoadResPrefs());
  EXPECT_EQ(again.prefsRead, 0x11223344);
}

TEST_F(BaseDocTest, TrailersAreWrittenOnlyWhereTheyLeaveTheDataWhole) {
  // Preferences are written on closing without a save; a file whose end is
  // not a trailer this program can replace keeps every byte.
  const std::string data = Word(80) + "x" + '\0' + Word(0);
  struct Case {
    const char* what;
    unsigned long version;
    std::string tail;  // after the data
    bool written;
    bool prefsRead;
  };
  // The last word of a file is the trailer's length, counted back from that word. In the second
  // case 8 leads back to a stream starting with version 80, whose value 5 is read. 0xFFFFFFF0
  // stands for -16 as a signed number, and a length of 4 in the last case leads to 0x01020304,
  // which is no version the program knows.
  const Case cases[] = {
      {"the empty trailer of a save", 80, Word(0), true, false},
      {"a trailer stream", 80, Word(80) + Word(5) + Word(8), true, true},
      {"version 53 has no trailer", 53, Word(4), false, false},
      {"a length past the data", 80, Word(0x7FFFFFF0), false, false},
      {"a negative length", 80, Word(0xFFFFFFF0), false, false},
      {"a length that lands on no stream", 80, Word(0x01020304) + Word(4), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = data + c.tail;
    // Only the version word at the front is exchanged, so the version 53 case has the same text
    // and count as the others.
    bytes.replace(0, 4, Word(c.version));
    const fs::path path = Put("sheet", bytes);
    NoteDoc doc(true);
    ASSERT_EQ(Open(doc, path), 0);
    EXPECT_EQ(doc.prefsRead != 0, c.prefsRead);
    doc.prefsValue = 0x55;
    // The call reports success even where it leaves the file alone: an end that cannot be replaced
    // is not a failure to the caller.
    EXPECT_TRUE(doc.SaveResPrefs());
    const std::string now = Contents(path);
    if (c.written) {
      const std::string trailer = Word(80) + Word(0x55);
      // The old tail is gone and one new trailer stands directly after the data. The front keeps
      // the file's own version word, because writing preferences does not rewrite the data.
      EXPECT_EQ(now, Word(c.version) + data.substr(4) + trailer + Word(trailer.size()));
    } else {
      EXPECT_EQ(now, bytes);
    }
  }
}

TEST_F(BaseDocTest, SaveAsReplacesAnExistingFileOnlyWhenTheSaveSucceeds) {
  const fs::path target = Put("Price labels", "existing file");
  {
    NoteDoc doc;
    doc.text = "new";
    plat::FSSpec spec = SpecOf(target);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
    EXPECT_EQ(Contents(target), NoteFile(80, "new", {}));
    plat::FInfo info;
    // The file type is kept apart from the contents, so it is checked separately: the replaced
    // file must carry the document's type.
    ASSERT_EQ(plat::FSpGetFInfo(SpecOf(target), &info), plat::noErr);
    EXPECT_EQ(info.fdType, plat::FourCC("VQnt"));
  }
  Put("Price labels", "existing file");
  NoteDoc doc;
  // 300000 characters cannot be written under the limit of 100000 set below, so the save has to
  // fail after the target was chosen.
  doc.text = std::string(300000, 'z');
  plat::FSSpec spec = SpecOf(target);
  short code = 0;
  {
    // The limit covers only the save. The block ends before the checks, so they run without it.
    FileSizeLimit limit(100000);
    code = CodeOf([&] { doc.DoSaveAs(&spec); });
  }
  EXPECT_NE(code, 0);
  EXPECT_EQ(Contents(target), "existing file");
  EXPECT_EQ(doc.GetFile(), nullptr);
  std::vector<std::string> names;
  // The listing shows that the failed save left no partly written or temporary file beside the
  // target.
  for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Price labels"});
}

TEST_F(BaseDocTest, ASaveAsToANewPlaceThatFailsLeavesNothingThere) {
  NoteDoc doc;
  doc.text = std::string(300000, 'z');
  plat::FSSpec spec = SpecOf(folder / "Report sheet");
  short code = 0;
  {
    FileSizeLimit limit(100000);
    code = CodeOf([&] { doc.DoSaveAs(&spec); });
  }
  EXPECT_NE(code, 0);
  EXPECT_EQ(doc.GetFile(), nullptr);
  // There was no earlier file to keep here, so the folder must be as empty as before the save.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(BaseDocTest, TheTitleIsTheNameAfterItsPrefix) {
  // The list is counted from 1, so prefix 3 gives "Label Template". The fifth entry of the next
  // list is the name of a document without a file.
  plat::AddResource({plat::FourCC("STR#"), kDocTitlePrefixList, "", {"Report", "Layout", "Label Template"}});
  plat::AddResource({plat::FourCC("STR#"), kDocumentStrings, "", {"quitting", "closing", "Undo ", "Redo ", "untitled"}});
  NoteDoc prefixed(false, 3);
  EXPECT_EQ(prefixed.WindowTitle(), "Label Template: untitled");
  ASSERT_EQ(Open(prefixed, Put("Shelf tags", NoteFile(80, "", {}))), 0);
  EXPECT_EQ(prefixed.WindowTitle(), "Label Template: Shelf tags");
  NoteDoc plain;
  EXPECT_EQ(plain.WindowTitle(), "untitled");
}

TEST_F(BaseDocTest, AStoredWindowPlaceIsUsedOnlyWhenItFitsTheDesktop) {
  plat::InitScreen();
  Rect desk = plat::GetRegionBounds(plat::GetGrayRgn());
  const short t = desk.top, l = desk.left;
  // The places below reach down to 400 below the desktop's top, so on a shorter desktop the cases
  // that should fit would fail for the wrong reason.
  ASSERT_GT(desk.bottom - desk.top, 500) << desk.top << " " << desk.left << " " << desk.bottom << " " << desk.right;
  struct Case {
    const char* what;
    Rect rect;
    short toolBarLimit;
    bool fits;
  };
  // Each rectangle is top, left, bottom, right, measured from the desktop's own corner because
  // that need not be 0, 0. With the limit at t + 60, a top at t + 40 is refused and one at t + 80
  // accepted; a limit of 0 stands for no tool bar.
  const Case cases[] = {
      {"on the desktop", {short(t + 100), short(l + 50), short(t + 400), short(l + 450)}, 0, true},
      {"partly off the desktop", {short(t + 100), short(desk.right - 50), short(t + 400), short(desk.right + 300)}, 0,
       false},
      {"above the desktop", {short(t - 10), short(l + 50), short(t + 300), short(l + 450)}, 0, false},
      {"under a tool bar", {short(t + 40), short(l + 50), short(t + 400), short(l + 450)}, short(t + 60), false},
      {"below a tool bar", {short(t + 80), short(l + 50), short(t + 400), short(l + 450)}, short(t + 60), true},
      {"zero width", {short(t + 100), short(l + 50), short(t + 400), short(l + 50)}, 0, false},
      {"zero height", {short(t + 100), short(l + 50), short(t + 100), short(l + 450)}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CBaseDoc::StoredRectFits(c.rect, c.toolBarLimit), c.fits);
  }
}

TEST_F(BaseDocTest, FindsAnOpenDocumentByItsFile) {
  NoteDoc doc;
  const fs::path path = Put("Catalogue", NoteFile(80, "", {}));
  ASSERT_EQ(Open(doc, path), 0);
  plat::FSSpec same = SpecOf(path);
  plat::FSSpec other = SpecOf(folder / "Other");
  // The search function takes its argument as a long, so the address of the file's spec is passed
  // through it. The spec has to live until the call returns.
  EXPECT_TRUE(CBaseDoc_FindDocBySpec(&doc, reinterpret_cast<long>(&same)));
  EXPECT_FALSE(CBaseDoc_FindDocBySpec(&doc, reinterpret_cast<long>(&other)));
  NoteDoc untitled;
  // A document without a file must answer no to any spec, even one that names a real file.
  EXPECT_FALSE(CBaseDoc_FindDocBySpec(&untitled, reinterpret_cast<long>(&same)));
}

TEST_F(BaseDocTest, OldFilesGiveTheirPreferencesFromTheForkBesideThem) {
  // A version-53 file whose companion "._" file holds resource dPrf -287.
  const std::string prefs = Word(53) + Word(0x0A0B0C0D);
  // The resource's data starts with its length: 4 bytes for the word 8, then the 8 bytes of
  // preferences, 12 in all.
  std::string data = Word(prefs.size()) + prefs;
  // The offsets count from the start of the map. The type list begins at 24 + 2 + 2 = 28, and the
  // names would begin after its 2 + 8 + 12 bytes, at 50, which is also the map's whole size. The
  // 10 counts from the type list to the resource's entry, 2 + 8. Counts are stored as one less, so
  // 0 means one.
  std::string map = std::string(24, '\0') + Short(28) + Short(28 + 2 + 8 + 12) + Short(0) + Word(plat::FourCC("dPrf")) +
                    Short(0) + Short(10) + Short(-287) + Short(0xFFFF) + Word(0) + Word(0);
  std::string fork = Word(16) + Word(16 + data.size()) + Word(data.size()) + Word(map.size()) + data + map;
  // The fork begins at 38, after 4 + 4 + 16 + 2 bytes of header and one entry of 12. Its length
  // comes from the built string, so a change to the data above needs no change here.
  std::string companion = Word(0x00051607) + Word(0x00020000) + std::string(16, '\0') + Short(1) + Word(2) +
                          Word(38) + Word(fork.size()) + fork;
  struct Case {
    const char* what;
    bool withFork;
    bool read;
  };
  const Case cases[] = {{"with its fork", true, true}, {"without", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // The first round leaves its companion file behind, and the second round tests the lack of
    // one. The error code form keeps a missing file from throwing.
    fs::remove(folder / "._old sheet", ec);
    // Only the version word is taken from NoteFile, because a document with a trailer stores no
    // rectangle first. An empty text and a count of 0 follow, and no trailer, so the value can
    // only come from the fork.
    const fs::path path = Put("old sheet", NoteFile(53, "", {}).substr(0, 4) + std::string("\0", 1) + Word(0));
    if (c.withFork) Put("._old sheet", companion);
    NoteDoc doc(true);
    ASSERT_EQ(Open(doc, path), 0);
    EXPECT_EQ(doc.prefsRead == 0x0A0B0C0D, c.read);
    if (c.withFork) {
      EXPECT_EQ(Contents(folder / "._old sheet"), companion);
    }
  }
}

TEST_F(BaseDocTest, ClosingWritesTheWindowPreferencesAndActivationSetsTheContext) {
  const std::string data = Word(80) + std::string("x") + '\0' + Word(0);
  const fs::path path = Put("Tags", data + Word(0));
  // Made with new because Close deletes the document. The pointer must not be used after that
  // call.
  auto* doc = new NoteDoc(true);
  ASSERT_EQ(Open(*doc, path), 0);
  doc->SetPrefContext(7);
  doc->Activate();
  EXPECT_EQ(gPrefContext, 7);
  doc->Deactivate();
  EXPECT_EQ(gPrefContext, kDefaultPrefContext);
  // With a file already there, the same one is returned and nobody is asked.
  EXPECT_EQ(doc->GetFileRequired(), doc->GetFile());
  doc->prefsValue = 0x77;
  EXPECT_TRUE(doc->Close(false));  // the document is gone
  const std::string trailer = Word(80) + Word(0x77);
  // The document was never saved, so the trailer with 0x77 can only come from closing. It takes
  // the place of the zero length word the file started with.
  EXPECT_EQ(Contents(path), data + trailer + Word(trailer.size()));
}

TEST_F(BaseDocTest, TheDocumentBecomesItsOwnTargetWhenItsTargetGoes) {
  NoteDoc doc;
  auto* pane = new CBureaucrat(&doc);
  doc.SetGopher(pane);
  // This call makes the document take note of its present target. Without that it would not hear
  // of the deletion below, and the gopher would be left pointing at a deleted object.
  doc.ProviderChanged(nullptr, 0, nullptr);
  EXPECT_EQ(doc.GetTrackedTarget(), pane);
  delete pane;
  EXPECT_EQ(doc.GetGopher(), &doc);
  EXPECT_EQ(doc.GetTrackedTarget(), nullptr);
}

TEST_F(BaseDocTest, ADocumentWithoutAWindowHasNoWindowElement) {
  NoteDoc doc;
  EXPECT_EQ(doc.CountObjects(plat::FourCC("cwin")), 0);
  // The failure is provoked twice because one helper reports its code and the other its message.
  AEDesc token{};
  // The scripting range failure: cancelled quietly, with its message.
  EXPECT_EQ(CodeOf([&] { doc.GetElementByIndex(plat::FourCC("cwin"), 1, &token); }), kFailCancelled);
  EXPECT_EQ(MessageOf([&] { doc.GetElementByIndex(plat::FourCC("cwin"), 1, &token); }),
            SpecifyMsg(kScriptingErrorsList, 1));
  EXPECT_EQ(doc.GetClassID(), plat::FourCC("VQnt"));
}

// Stands for the application. A null answer means the user cancelled the file dialog, otherwise
// the spec it points to is copied out. It owns its list of useful files and deletes it, so the
// list may be looked at only while this object lives.
class TestServices : public CDocumentServices {
 public:
  TestServices() : useful(NewUsefulFileRegistry()) {}
  ~TestServices() override { delete useful; }
  bool GetNewFileName(ConstStringPtr name, OSType type, plat::FSSpec* spec) override {
    // The name is a Pascal string: its first byte is the length and the text starts after it.
    askedName = std::string(reinterpret_cast<const char*>(name + 1), name[0]);
    askedType = type;
    if (!answer) return false;
    *spec = *answer;
    return true;
  }
  bool ChooseTypeFile(OSType, plat::FSSpec*) override { return false; }
  CDocument* MatchDirectorDoc(const plat::FSSpec&, OSType) override { return nullptr; }
  bool GetToolBarRect(Rect*) override { return false; }
  CArray* GetUsefulFiles() override { return useful; }
  CArray* useful;
  const plat::FSSpec* answer = nullptr;
  std::string askedName;
  OSType askedType = 0;
};

class PriceListDoc : public NoteDoc {
 public:
  // The type is changed after the base constructor has set its own. It is the only difference from
  // a NoteDoc, so the type alone decides whether a saved document is listed.
  PriceListDoc() { fileType = plat::FourCC("PLst"); }
};

TEST_F(BaseDocTest, ASavedDocumentOfAUsefulKindJoinsTheUsefulFiles) {
  TestServices services;
  SetDocumentServices(&services);
  PriceListDoc prices;
  plat::FSSpec spec = SpecOf(folder / "Spring prices");
  ASSERT_TRUE(prices.DoSaveAs(&spec));
  ASSERT_TRUE(prices.DoSaveAs(&spec));  // listed once
  NoteDoc notes;
  plat::FSSpec other = SpecOf(folder / "Notes");
  ASSERT_TRUE(notes.DoSaveAs(&other));
  SetDocumentServices(nullptr);
  // Three saves give one entry: the second save of the price list finds it listed already, and the
  // notes are of a kind that is not listed.
  EXPECT_EQ(services.useful->GetNumItems(), 1);
}

TEST_F(BaseDocTest, AnUntitledDocumentAsksTheApplicationForAFileWhenOneIsRequired) {
  plat::AddResource({plat::FourCC("STR#"), kDocumentStrings, "", {"quitting", "closing", "Undo ", "Redo ", "untitled"}});
  TestServices services;
  SetDocumentServices(&services);
  plat::FSSpec chosen = SpecOf(folder / "Order labels");
  // Cancelling comes first, while the file does not exist yet, so the check that no file was made
  // means something.
  for (bool choose : {false, true}) {
    SCOPED_TRACE(choose);
    services.answer = choose ? &chosen : nullptr;
    NoteDoc doc;
    doc.text = "labels";
    CFile* file = doc.GetFileRequired();
    EXPECT_EQ(services.askedName, "untitled");
    EXPECT_EQ(services.askedType, plat::FourCC("VQnt"));
    // A choice makes the file at once and saves the text into it. A cancelled one gives null,
    // which callers have to expect.
    EXPECT_EQ(file != nullptr, choose);
    EXPECT_EQ(fs::exists(folder / "Order labels"), choose);
  }
  SetDocumentServices(nullptr);
  EXPECT_EQ(Contents(folder / "Order labels"), NoteFile(80, "labels", {}));
}

// Records the alerts documents show.
class AlertLog : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr) override { shown.push_back(-1); }
  // List and index are packed in one number, so item 9 of list 2002 is recorded as 2002009. An
  // alert given as plain text is recorded as -1.
  void AlertDialogString(short listId, short index) override { shown.push_back(listId * 1000 + index); }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  std::vector<long> shown;
};

// The user's answers to the choice offered for a default file, in turn;
// records the messages shown.
class DefaultFileDoc : public NoteDoc {
 public:
  long AskForDefaultFile(ConstStringPtr message) override {
    messages.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    // Running out of answers counts as a cancel, so a document that asks more often than expected
    // ends its loop, and the extra message shows up in the count.
    if (answers.empty()) return cmdCancel;
    const long a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  std::vector<long> answers;
  std::vector<std::string> messages;
};

class ChoosingServices : public TestServices {
 public:
  bool ChooseTypeFile(OSType type, plat::FSSpec* spec) override {
    chooseType = type;
    if (!choose) return false;
    *spec = *choose;
    return true;
  }
  CDocument* MatchDirectorDoc(const plat::FSSpec& spec, OSType) override {
    // Only the names are compared, lengths first and then the characters. The folder is ignored,
    // which is enough for tests that keep their files in one folder.
    return openDoc && openSpec && spec.name[0] == openSpec->name[0] &&
                   std::equal(spec.name + 1, spec.name + 1 + spec.name[0], openSpec->name + 1)
               ? openDoc
               : nullptr;
  }
  const plat::FSSpec* choose = nullptr;
  OSType chooseType = 0;
  CDocument* openDoc = nullptr;
  const plat::FSSpec* openSpec = nullptr;
};

TEST_F(BaseDocTest, ADefaultFileThatCannotBeFoundIsMadeOrChosenByTheUser) {
  // The 41 empty entries put the message at index 42 of the list. Its ^0 is filled from list 7001,
  // where item 1 is "customer list".
  std::vector<std::string> alerts(41, "");
  alerts.push_back("The ^0 could not be found.");
  plat::AddResource({plat::FourCC("STR#"), 2002, "", alerts});
  plat::AddResource({plat::FourCC("STR#"), 7001, "", {"customer list", "catalogue"}});
  plat::AddResource({plat::FourCC("STR#"), kDocumentStrings, "", {"quitting", "closing", "Undo ", "Redo ", "untitled"}});
  // A file of the document's kind, one of another kind, one of the kind
  // chosen by the user.
  const fs::path good = folder / "Customers";
  const fs::path chosenPath = folder / "Chosen customers";
  for (const fs::path& p : {good, chosenPath}) {
    // Each maker goes out of scope at the end of its round and lets its file go, so the document
    // under test can open it. The text is the file's name, which later tells which file was
    // opened.
    NoteDoc maker;
    maker.text = p.filename().string();
    plat::FSSpec spec = SpecOf(p);
    ASSERT_TRUE(maker.DoSaveAs(&spec));
  }
  const fs::path foreign = Put("Customers.txt", "plain text");
  const plat::FSSpec chosen = SpecOf(chosenPath);
  const plat::FSSpec made = SpecOf(folder / "New customers");

  auto aliasOf = [](const fs::path& p) {
    plat::AliasRecord a;
    EXPECT_EQ(plat::NewAlias(SpecOf(p), &a), plat::noErr);
    return a;
  };
  struct Case {
    const char* name;
    const fs::path* stored;  // null: no alias stored
    std::vector<long> answers;
    bool asked;
    short code;
    const char* opened;  // the text of the file the document opened
    const char* answered;  // the file the answered alias leads to; null: none answered
  };
  // With cmdChoose2First the document opens the file from ChooseTypeFile. With cmdChoose2Other it
  // makes the one named by GetNewFileName, whose text is empty. The text file resolves but has the
  // wrong type, so it leads to the question just as a missing file does.
  const Case cases[] = {
      {"a stored file of the kind opens without a question", &good, {}, false, 0, "Customers", nullptr},
      {"no stored file: the user chooses one", nullptr, {cmdChoose2First}, true, 0, "Chosen customers",
       "Chosen customers"},
      {"a file of another kind: the user cancels", &foreign, {cmdCancel}, true, kFailCancelled, nullptr, nullptr},
      {"no stored file: the user makes a new one", nullptr, {cmdChoose2Other}, true, 0, "", "New customers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file made in an earlier round would no longer be new. Removing one that is not there does
    // no harm.
    fs::remove(folder / "New customers");
    ChoosingServices services;
    services.choose = &chosen;
    services.answer = &made;
    SetDocumentServices(&services);
    DefaultFileDoc doc;
    doc.answers = c.answers;
    std::unique_ptr<plat::AliasRecord> stored;
    if (c.stored) stored = std::make_unique<plat::AliasRecord>(aliasOf(*c.stored));
    // Starts as null because a thrown failure skips the assignment, and the owner below must then
    // have nothing to delete.
    plat::AliasRecord* answered = nullptr;
    EXPECT_EQ(CodeOf([&] { answered = doc.OpenDefaultFileAlias(stored.get(), 7001, 1); }), c.code);
    // The caller owns the alias it gets back.
    std::unique_ptr<plat::AliasRecord> owned(answered);
    SetDocumentServices(nullptr);

    EXPECT_EQ(!doc.messages.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(doc.messages.front(), "The customer list could not be found.");
      EXPECT_EQ(doc.messages.size(), c.answers.size()) << "asked once for each answer";
    }
    if (c.opened) {
      ASSERT_NE(doc.GetFile(), nullptr);
      EXPECT_EQ(doc.text, c.opened);
    } else {
      EXPECT_EQ(doc.GetFile(), nullptr);
    }
    // An alias comes back only when the user picked or made another file. Null after a successful
    // opening means that the stored alias still holds.
    ASSERT_EQ(answered != nullptr, c.answered != nullptr);
    if (answered) {
      plat::FSSpec target;
      bool changed = false;
      ASSERT_EQ(plat::ResolveAlias(answered, &target, &changed), plat::noErr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.name + 1), target.name[0]), c.answered);
    }
  }
  EXPECT_EQ(Contents(foreign), "plain text") << "a file of another kind is never touched";
}

TEST_F(BaseDocTest, ADefaultFileOpenInAnotherDocumentIsBroughtForwardAndNotOpenedTwice) {
  const fs::path path = folder / "Catalogue";
  NoteDoc other;
  other.text = "spring";
  plat::FSSpec spec = SpecOf(path);
  ASSERT_TRUE(other.DoSaveAs(&spec));
  ChoosingServices services;
  services.openDoc = &other;
  services.openSpec = &spec;
  SetDocumentServices(&services);
  AlertLog alerts;
  // The earlier service is kept and put back before the checks, since the alert log is a local of
  // this test.
  CStandardDialogService* before = StandardDialogService();
  SetStandardDialogService(&alerts);
  DefaultFileDoc doc;
  plat::AliasRecord stored;
  ASSERT_EQ(plat::NewAlias(spec, &stored), plat::noErr);
  // A refusal arrives as a cancel, so callers need no case of their own for it. The delete frees
  // the alias if the call returns one after all.
  EXPECT_EQ(CodeOf([&] { delete doc.OpenDefaultFileAlias(&stored, 7001, 2); }), kFailCancelled);
  SetStandardDialogService(before);
  SetDocumentServices(nullptr);
  EXPECT_EQ(doc.GetFile(), nullptr);
  EXPECT_EQ(alerts.shown, std::vector<long>{2002 * 1000 + 9});
  // The alert is all the user sees: the file was found, so there is no question about choosing
  // another.
  EXPECT_TRUE(doc.messages.empty());
}

// What a document tells the application about its window.
class WindowServices : public TestServices {
 public:
  void WindowTitleChanged(CWindow* w) override { retitled.push_back(w); }
  void DispatchMouseButton(plat::EventRef event, CView* view, CWindow* w, short menu) override {
    clicks.push_back({event, view, w, menu});
  }
  struct Click {
    plat::EventRef event;
    CView* view;
    CWindow* window;
    short menuID;
  };
  std::vector<CWindow*> retitled;
  std::vector<Click> clicks;
};

// A note document with a window of its own.
class WindowedNoteDoc : public NoteDoc {
 public:
  WindowedNoteDoc() {
    // Turns back on the window building that NoteDoc's constructor turned off.
    SetBuildsWindow(true);
    SetMenuID(2300);
  }
  void BuildWindow(CDBStream* s) override {
    const Rect bounds{80, 60, 280, 360};
    SetWindow(new CWindow(&bounds, false, kProcZoomDocument, false, true, this));
    // The stream is null for a new document, which then keeps its empty text and numbers.
    if (s) LoadDB(s);
  }
};

TEST_F(BaseDocTest, TheWindowMenuHearsOfATitleOnlyWhenItReallyChanges) {
  plat::AddResource({plat::FourCC("STR#"), kDocumentStrings, "", {"quitting", "closing", "Undo ", "Redo ", "untitled"}});
  WindowServices services;
  SetDocumentServices(&services);
  WindowedNoteDoc doc;
  doc.NewFile();
  ASSERT_NE(doc.GetWindow(), nullptr);
  ASSERT_EQ(services.retitled.size(), 1u) << "the new window's title";
  // Setting the title again without a new name must not reach the application, which would
  // otherwise redo its window menu for nothing.
  doc.SetWindName();
  EXPECT_EQ(services.retitled.size(), 1u) << "the same title again is no change";
  plat::FSSpec spec = SpecOf(folder / "untitled2");
  ASSERT_TRUE(doc.DoSaveAs(&spec));
  EXPECT_EQ(services.retitled.size(), 2u) << "saved under a new name";
  // Differs from the name before only in its first letter, so a comparison that ignores case would
  // miss the change and the count would stay at 2.
  plat::FSSpec renamed = SpecOf(folder / "Untitled2");
  ASSERT_TRUE(doc.DoSaveAs(&renamed));
  EXPECT_EQ(services.retitled.size(), 3u) << "a change of case alone is a change";
  for (CWindow* w : services.retitled) EXPECT_EQ(w, doc.GetWindow());

  // Has to come before the services are taken out, because they are what records the click.
  doc.DispatchMouseButton(nullptr, nullptr);
  SetDocumentServices(nullptr);
  ASSERT_EQ(services.clicks.size(), 1u);
  EXPECT_EQ(services.clicks[0].window, doc.GetWindow());
  EXPECT_EQ(services.clicks[0].menuID, 2300) << "the application hears which menu the document has";
}

// A note document whose window holds a main pane and the icon of its file.
class PanedNoteDoc : public WindowedNoteDoc {
 public:
  PanedNoteDoc() { SetHidden(false); }
  void BuildWindow(CDBStream* s) override {
    const Rect bounds{80, 60, 280, 360};
    SetWindow(new CWindow(&bounds, false, kProcZoomDocument, false, true, this));
    if (s) {
      Rect place{};
      // These eight bytes must be taken off the stream before LoadDB, which expects the text next.
      // The place read is not used.
      s->LoadRect(&place);  // the window's place comes first in the file
      LoadDB(s);
    }
    SetMainPane(new CPane(window, this, 200, 100, 10, 50, sizFIXEDLEFT, sizFIXEDTOP));
    // The icon is attached while the window is being built, when a new document has no file yet.
    // The link to drag therefore has to be set up again whenever a save gives the document a file.
    icon = new CDragIcon(window, this, 10, 10, 0, 32, 32);
    SetDragFileIcon(icon, plat::FourCC("VQln"));
  }
  CDragIcon* icon = nullptr;
};

// The file a file link on the icon names, by its name; empty without one.
std::string LinkedName(CDragIcon* icon) {
  // The cast gives null both for an icon with nothing to drag and for an object of another class,
  // so both end as an empty name.
  auto* link = dynamic_cast<CFileHotLink*>(icon->GetDragObject());
  if (!link) return {};
  plat::FSSpec spec{};
  long sub = -1;
  link->GetFileSpec(&spec, &sub);
  fs::path path;
  plat::FSSpecToPath(spec, &path);
  return path.filename().string();
}

TEST_F(BaseDocTest, ANewOrOpenedDocumentsMainPaneTakesTheKeysAndItsIconStandsForItsFile) {
  plat::AddResource({plat::FourCC("STR#"), kDocumentStrings, "", {"quitting", "closing", "Undo ", "Redo ", "untitled"}});
  PanedNoteDoc made;
  made.NewFile();
  EXPECT_EQ(gGopher, made.GetMainPane()) << "typing goes to the new document";
  EXPECT_EQ(made.icon->GetDragObject(), nullptr) << "no file yet: nothing to drag";
  EXPECT_FALSE(made.icon->GetWantsClicks());

  plat::FSSpec first = SpecOf(folder / "Notes");
  ASSERT_TRUE(made.DoSaveAs(&first));
  CDBObject* link = made.icon->GetDragObject();
  ASSERT_NE(dynamic_cast<CFileHotLink*>(link), nullptr);
  EXPECT_EQ(LinkedName(made.icon), "Notes");
  EXPECT_TRUE(made.icon->GetWantsClicks());
  EXPECT_EQ(made.icon->GetIconID(), static_cast<CFileHotLink*>(link)->GetIconID());

  plat::FSSpec second = SpecOf(folder / "Notes 2");
  ASSERT_TRUE(made.DoSaveAs(&second));
  // The pointer itself is compared: a later save has to update the existing link and not put
  // another in its place.
  EXPECT_EQ(made.icon->GetDragObject(), link) << "the same link, set to the new file";
  EXPECT_EQ(LinkedName(made.icon), "Notes 2");

  // The target is moved away from the first document, so the check below can only pass if opening
  // the second one sets it.
  gGopher = docApp;
  PanedNoteDoc opened;
  ASSERT_EQ(Open(opened, folder / "Notes"), 0);  // the first file, which the first document let go
  EXPECT_EQ(gGopher, opened.GetMainPane()) << "typing goes to the opened document";
  EXPECT_EQ(LinkedName(opened.icon), "Notes");
  // Both documents go at the end of the test, so the global must not go on naming a pane of
  // theirs.
  gGopher = docApp;
}

}  // namespace c_base_doc_test
