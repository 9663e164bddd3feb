// File references stored with their paths, on real folders of a temporary
// folder.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/CArray.h"
#include "platform/files/FileTestFolder.h"
#include "platform/files/Volumes.h"
#include "platform/text/Utf8.h"
#include "store/stream/CDBStream.h"
#include "store/stream/StoreDirCache.h"
#include "store/stream/StreamPaths.h"
#include "tests/store/stream/StreamTestSupport.h"
#include "util/files/ByteOrder.h"
#include "util/files/FileRefs.h"

namespace cdb_stream_file_ref_test {

using namespace streamtest;

class StreamFileRefs : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    prices = docs / "Office" / "Prices";
    std::filesystem::create_directories(prices);
    WriteText(prices / "List", "l");
    WriteText(prices / "Extra", "e");
  }

  FileRef RefOf(const std::filesystem::path& p) {
    FileRef ref;
    FSSpec2FileRef(SpecOf(p), &ref);
    return ref;
  }

  // The path a walk from the volume gives, built from the file system.
  std::string ExpectedPath(const std::filesystem::path& p) {
    plat::VolumeInfo volume;
    EXPECT_EQ(plat::GetVolumeOfPath(p, &volume), plat::noErr);
    plat::Str31 name;
    VRef2VolName(volume.vRefNum, name);
    std::string out(plat::PStringView(name));
    for (const auto& part : p.lexically_relative(volume.mountPoint)) {
      out += '\\';
      out += part.string();
    }
    return out;
  }

  // The path stored with the next reference, read from the stream's bytes
  // after the reference has been loaded.
  static std::string StoredPath(CDBStream& s) {
    std::size_t at = std::size_t(s.GetLoadPosition());
    FileRef ref;
    s.LoadFileRef(&ref);
    const Bytes all = AllBytes(s);
    at += 1 + all[at];  // the volume's name
    at += 4;            // the folder
    at += 1 + all[at];  // the file's name
    const std::size_t length = std::size_t(all[at]) << 8 | all[at + 1];
    EXPECT_EQ(at + 2 + length, std::size_t(s.GetLoadPosition()));
    return std::string(all.begin() + long(at + 2), all.begin() + long(at + 2 + length));
  }

  std::filesystem::path prices;
};

TEST_F(StreamFileRefs, StoresTheWholePathAndReadsTheReferenceBack) {
  const FileRef list = RefOf(prices / "List");
  CDBStream s(kStreamVersion);
  s.StoreFileRef(&list);

  const Bytes p = Payload(s);
  EXPECT_EQ(p[0], list.vName[0]);
  auto in = Reading(kStreamVersion, p);
  EXPECT_EQ(StoredPath(*in), ExpectedPath(prices / "List"));

  auto again = Reading(kStreamVersion, p);
  FileRef back;
  again->LoadFileRef(&back);
  EXPECT_TRUE(EqualFileRef(back, list));
  EXPECT_EQ(back.parID, list.parID);
}

TEST_F(StreamFileRefs, AFileInTheVolumesRootHasAShortPath) {
  plat::VolumeInfo volume;
  ASSERT_EQ(plat::GetVolumeOfPath(prices, &volume), plat::noErr);
  plat::FSSpec spec;
  spec.vRefNum = volume.vRefNum;
  spec.parID = plat::fsRtDirID;
  plat::SetPString(spec.name, "Top");
  char path[kStoredPathCapacity];
  MakePathFromFSSpec(&spec, path, sizeof path);
  plat::Str31 name;
  VRef2VolName(volume.vRefNum, name);
  EXPECT_EQ(std::string(path), std::string(plat::PStringView(name)) + "\\Top");
}

TEST_F(StreamFileRefs, AFolderIdOfZeroIsFoundAgainByThePath) {
  const FileRef list = RefOf(prices / "List");
  const std::string path = ExpectedPath(prices / "List");
  const std::string volume(plat::PStringView(list.vName));
  const Bytes payload = Cat({Bytes{(unsigned char)volume.size()}, Text(volume), Word(0), Hex("04"), Text("List"),
                             Bytes{(unsigned char)(path.size() >> 8), (unsigned char)path.size()}, Text(path)});
  auto s = Reading(kStreamVersion, payload);
  FileRef back;
  s->LoadFileRef(&back);
  EXPECT_EQ(back.parID, list.parID);
  EXPECT_EQ(std::string(plat::PStringView(back.name)), "List");

  // A folder on the way that is gone: the reference keeps the last one found.
  const std::string gone = path.substr(0, path.rfind('\\')) + "\\Gone\\List";
  plat::SInt32 reached = 0;
  EXPECT_NE(Path2DirID(gone, &reached), plat::noErr);
  EXPECT_EQ(reached, list.parID);
  EXPECT_EQ(Path2DirID("Nowhere:\\A\\B", &reached), plat::nsvErr);
}

// A reference whose folder is not known is stored without a path: a path
// made from it named the volume's root, which the next load took for the
// folder, so a saved and read record came back changed.
TEST_F(StreamFileRefs, AReferenceWithoutAFolderReadsBackAsItself) {
  FileRef unknown = RefOf(prices / "List");
  unknown.parID = 0;
  CDBStream first(kStreamVersion);
  first.StoreFileRef(&unknown);
  auto in = Reading(kStreamVersion, Payload(first));
  FileRef back;
  in->LoadFileRef(&back);
  EXPECT_EQ(back.parID, 0);
  CDBStream second(kStreamVersion);
  second.StoreFileRef(&back);
  EXPECT_EQ(Payload(second), Payload(first));
}

// Volume names and paths longer than what is kept used to be read only as
// far as kept, leaving the rest to be read as the next field.
TEST_F(StreamFileRefs, OverlongPartsAreSkippedSoTheNextFieldStillReads) {
  const std::string volume = std::string(39, 'V') + ":";
  const std::string name = std::string(40, 'n');
  const std::string path = std::string(300, 'p');
  const Bytes payload = Cat({Bytes{(unsigned char)volume.size()}, Text(volume), Word(12), Bytes{40}, Text(name),
                             Hex("01 2C"), Text(path), Hex("12 34")});
  auto s = Reading(kStreamVersion, payload);
  FileRef back;
  s->LoadFileRef(&back);
  EXPECT_EQ(std::string(plat::PStringView(back.name)), name) << "a name of up to 255 bytes is kept whole";
  const std::string keptVolume(plat::PStringView(back.vName));
  EXPECT_EQ(keptVolume.size(), 31u);
  EXPECT_EQ(keptVolume.back(), ':') << "a volume name keeps its colon";
  EXPECT_EQ(back.parID, 12);
  short next = 0;
  s->LoadShort(&next);
  EXPECT_EQ(next, 0x1234);
}

TEST_F(StreamFileRefs, FilesOfOneFolderShareTheWalkWithinOneSave) {
  const FileRef list = RefOf(prices / "List");
  const FileRef extra = RefOf(prices / "Extra");
  const std::string before = ExpectedPath(prices / "Extra");
  const std::string listPath = ExpectedPath(prices / "List");

  CDBStream save(kStreamVersion);
  save.StoreFileRef(&list);
  // Renamed while the save runs: the folder was walked once already.
  std::filesystem::rename(prices, docs / "Office" / "Renamed");
  save.StoreFileRef(&extra);
  auto in = Reading(kStreamVersion, Payload(save));
  EXPECT_EQ(StoredPath(*in), listPath);
  EXPECT_EQ(StoredPath(*in), before);

  // The next save walks afresh: no cache outlives its save.
  CDBStream next(kStreamVersion);
  next.StoreFileRef(&extra);
  auto again = Reading(kStreamVersion, Payload(next));
  EXPECT_EQ(StoredPath(*again), ExpectedPath(docs / "Office" / "Renamed" / "Extra"));

  // A save that writes many streams may lend them one cache.
  StoreDirCache shared;
  CDBStream first(kStreamVersion), second(kStreamVersion);
  first.SetDirCache(&shared);
  second.SetDirCache(&shared);
  first.StoreFileRef(&list);
  std::filesystem::rename(docs / "Office" / "Renamed", docs / "Office" / "Again");
  second.StoreFileRef(&extra);
  auto lent = Reading(kStreamVersion, Payload(second));
  EXPECT_EQ(StoredPath(*lent), ExpectedPath(docs / "Office" / "Renamed" / "Extra"));
}

// Streams made and destroyed on several threads at once: destroying one used
// to delete the path cache another was using.
TEST_F(StreamFileRefs, StreamsOnSeveralThreadsKeepTheirOwnPaths) {
  const FileRef list = RefOf(prices / "List");
  const std::string expected = ExpectedPath(prices / "List");
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        CDBStream s(kStreamVersion);
        for (int k = 0; k < 3; ++k) s.StoreFileRef(&list);
        auto in = Reading(kStreamVersion, Payload(s));
        for (int k = 0; k < 3; ++k)
          if (StoredPath(*in) != expected) ++wrong[std::size_t(t)];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(StreamFileRefs, PathsThatCannotBeMadeFallBack) {
  struct Case {
    const char* what;
    FileRef ref;
    long capacity;
    std::string path;
  };
  FileRef unmounted;
  plat::SetPString(unmounted.vName, "Elsewhere:", kFileRefNameBytes);
  unmounted.parID = 99;
  plat::SetPString(unmounted.name, "Quote", kFileRefNameBytes);
  FileRef lost = RefOf(prices / "List");
  lost.parID = 0x7FFFFF00;  // no such folder
  const std::string volume(plat::PStringView(lost.vName));
  const Case cases[] = {
      {"a volume that is not mounted", unmounted, kStoredPathCapacity, "Elsewhere:\\Quote"},
      {"a folder that is not there", lost, kStoredPathCapacity, volume + "\\List"},
      {"a path longer than the room", RefOf(prices / "List"), long(volume.size()) + 4,
       volume + "\\Li"},
  };
  for (const Case& c : cases) {
    std::string path(std::size_t(c.capacity) + 4, '#');
    MakePathFromFileRef(&c.ref, path.data(), c.capacity);
    EXPECT_EQ(std::string(path.c_str()), c.path) << c.what;
  }
}

// The registries' arrays: from version 81 each entry holds its reference
// in the stream's own form, so a file name past 31 bytes comes back whole
// with the entry's own bytes; a stream of an older version holds 68-byte
// records, whose names are cut on a character boundary and read as such.
TEST_F(StreamFileRefs, ArraysOfReferencesKeepLongNamesFromVersion81AndReadTheOlderRecords) {
  struct Entry {
    FileRef ref;
    plat::UInt32 stamp = 0;
  };
  const std::string longName = std::string(30, 'T') + "\xC3\xA9 of the west region.cgp";
  WriteText(prices / longName, "g");
  Entry entry;
  entry.ref = RefOf(prices / longName);
  entry.stamp = 0x01020304;
  CArray written(sizeof(Entry), 4);
  written.Add(&entry);
  const auto turn = [](void* e) { PCNum(&static_cast<Entry*>(e)->stamp); };
  struct Case {
    long version;
    std::string name;  // as read back
  };
  const Case cases[] = {{kFirstNamedFileRefArrayVersion, longName},
                        {kFirstNamedFileRefArrayVersion - 1, std::string(30, 'T')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CDBStream out(c.version);
    Entry scratch;
    out.StoreFileRefArray(&written, &scratch, sizeof scratch, 4, turn);
    const Bytes payload = Payload(out);
    if (c.version < kFirstNamedFileRefArrayVersion) {
      EXPECT_EQ(payload.size(), 4u + kOldFileRefRecordBytes + 4u) << "a count, one 68-byte record, its stamp";
    }
    auto in = Reading(c.version, payload);
    CArray read(sizeof(Entry), 4);
    in->LoadFileRefArray(&read, &scratch, sizeof scratch, 4, turn);
    ASSERT_EQ(read.GetNumItems(), 1);
    Entry back;
    read.GetArrayItem(&back, 1);
    EXPECT_EQ(std::string(plat::PStringView(back.ref.name)), c.name);
    EXPECT_EQ(back.ref.parID, entry.ref.parID);
    EXPECT_EQ(back.stamp, 0x01020304u);
    EXPECT_EQ(in->GetLoadPosition(), 4 + long(payload.size())) << "nothing left behind, after the version word";
  }
}

}  // namespace cdb_stream_file_ref_test
