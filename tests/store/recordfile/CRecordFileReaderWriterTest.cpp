// A reader and a writer in two processes on a file of 100,000 records: the
// writer tells the reader of each change once it is acknowledged, and waits
// while the reader checks that it sees exactly the committed state, through
// the same open file, so the reader only catches up with what is new.

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "store/recordfile/CRecordFile.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace c_record_file_reader_writer_test {

using namespace rftest;
using LockKind = CRecordFile::LockKind;

constexpr std::int32_t kRecords = 100000;
constexpr std::size_t kLength = 40;

enum class Op : std::uint8_t { add = 1, edit, remove, batch, compact, close };
struct Told {
  Op op;
  std::int32_t id;
  std::uint32_t version;
  std::uint32_t length;
};

using Model = std::map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>>;  // version, length

Bytes BigFile() {
  const std::uint32_t indexLength = 12 + 16 * (kRecords + 50);
  std::vector<RecordIndex> entries;
  std::uint32_t at = indexLength;
  for (std::int32_t id = 1; id <= kRecords; ++id, at += kLength)
    entries.push_back({id, kCust, std::int32_t(at), std::int32_t(kLength)});
  Bytes b = BuildFile(80, indexLength, entries, at + 1000);
  for (std::int32_t id = 1; id <= kRecords; ++id) {
    const Bytes p = Payload(id, 1, kLength);
    std::copy(p.begin(), p.end(), b.begin() + entries[std::size_t(id - 1)].offset);
  }
  return b;
}

bool Tell(int out, int in, const Told& t) {
  char ack = 0;
  return write(out, &t, sizeof t) == ssize_t(sizeof t) && read(in, &ack, 1) == 1;
}

Rec Fresh(std::int32_t id, std::uint32_t version, std::uint32_t length) {
  return Rec(kCust, id, Payload(id, version, length));
}

// Adds, edits that grow or shrink, removes, a batch of changes under one
// hold, compactions (which fold the log into the index area), and a close.
int Write(const std::string& path, int out, int in) {
  CRecordFile file;
  if (file.OpenFile(path, true).Failed()) return 10;
  std::mt19937 rng(5);
  std::map<std::int32_t, std::uint32_t> versions;
  for (std::int32_t id = 1; id <= kRecords; ++id) versions[id] = 1;
  std::int32_t next = kRecords + 1;
  auto any = [&] {
    auto it = versions.lower_bound(std::int32_t(1 + rng() % std::uint32_t(next)));
    return it == versions.end() ? versions.begin() : it;
  };
  for (int step = 0; step < 120; ++step) {
    // Two compactions, which each rewrite the whole index area.
    const unsigned pick = step == 40 || step == 90 ? 19 : rng() % 19;
    Told t{};
    RecordStatus st;
    if (pick < 6) {
      t = {Op::add, next++, 1, std::uint32_t(16 + rng() % 200)};
      Rec r = Fresh(t.id, t.version, t.length);
      st = file.AddRecord(&r);
      versions[t.id] = 1;
    } else if (pick < 14) {
      auto it = any();
      t = {Op::edit, it->first, ++it->second, std::uint32_t(16 + rng() % 120)};
      Rec r = Fresh(t.id, t.version, t.length);
      st = file.UpdateRecord(&r);
    } else if (pick < 17) {
      auto it = any();
      t = {Op::remove, it->first, 0, 0};
      versions.erase(it);
      st = file.RemoveRecord(kCust, t.id);
    } else if (pick < 19) {
      // Ten edits committed as one.
      t = {Op::batch, 0, 0, 0};
      if (file.BeginChanges().Failed()) return 11;
      for (int k = 0; k < 10 && st.Ok(); ++k) {
        auto it = any();
        Rec r = Fresh(it->first, ++it->second, 16 + rng() % 120);
        st = file.UpdateRecord(&r);
      }
      if (st.Ok()) st = file.CommitChanges();
      if (st.Ok()) st = file.ReleaseFile();
    } else {
      t = {Op::compact, 0, 0, 0};
      file.SetCompactionThreshold(0);
      st = file.CompactFile();
      file.SetCompactionThreshold(CRecordFile::kDefaultCompactionThreshold);
    }
    if (st.Failed()) return 12;
    if (!Tell(out, in, t)) return 13;
  }
  file.CloseFile();
  return Tell(out, in, {Op::close, 0, 0, 0}) ? 0 : 14;
}

class ReaderAndWriter : public ScratchDir {};

TEST_F(ReaderAndWriter, TheReaderSeesEachCommittedChangeOfALargeFile) {
  const std::string path = PathOf("large");
  WriteFile(path, BigFile());
  int toReader[2], toWriter[2];
  ASSERT_EQ(pipe(toReader), 0);
  ASSERT_EQ(pipe(toWriter), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(Write(path, toReader[1], toWriter[0]));

  // The reader's own model follows the writer's changes as it is told of them.
  Model model;
  for (std::int32_t id = 1; id <= kRecords; ++id) model[id] = {1, kLength};
  CRecordFile reader;
  ASSERT_TRUE(reader.OpenFile(path, false).Ok());
  // Batched edits are not told one by one: the reader learns them from
  // the file, and checks that each record it sees is whole and not older
  // than it knew.
  auto checkAll = [&](const char* when) {
    ASSERT_TRUE(reader.HoldFile(LockKind::shared).Ok());
    std::int32_t count = 0;
    ASSERT_TRUE(reader.CountRecords(kCust, &count).Ok());
    ASSERT_EQ(std::size_t(count), model.size()) << when;
    CRecordFile::Cursor cursor;
    auto expected = model.begin();
    std::map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> seen;
    for (bool more = true; more;) {
      Rec r;
      ASSERT_TRUE(reader.NextRecordCopy(&r, kCust, &cursor, &more).Ok());
      if (!more) break;
      const Bytes b = BytesOf(r);
      const auto parsed = ParsePayload(b.data(), b.size());
      ASSERT_TRUE(parsed && parsed->id == r.id) << when << ": record " << r.id << " damaged";
      seen[r.id] = {parsed->version, std::uint32_t(b.size())};
    }
    ASSERT_EQ(seen.size(), model.size()) << when;
    for (auto& [id, v] : seen) {
      ASSERT_EQ(expected->first, id) << when;
      ASSERT_GE(v.first, expected->second.first) << when << ": record " << id << " older than committed";
      expected->second = v;
      ++expected;
    }
    ASSERT_TRUE(reader.ReleaseFile().Ok());
  };

  int changes = 0;
  for (;;) {
    Told t{};
    ASSERT_EQ(read(toReader[0], &t, sizeof t), ssize_t(sizeof t));
    ++changes;
    switch (t.op) {
      case Op::add:
      case Op::edit: model[t.id] = {t.version, t.length}; break;
      case Op::remove: model.erase(t.id); break;
      default: break;
    }
    if (t.op == Op::add || t.op == Op::edit || t.op == Op::remove) {
      // The one record told of, exactly, under a lock of its own.
      Rec r;
      ASSERT_TRUE(reader.GetRecordCopy(&r, kCust, t.id).Ok());
      if (t.op == Op::remove) {
        EXPECT_EQ(r.data, nullptr) << "removed record " << t.id << " still seen";
      } else {
        EXPECT_EQ(BytesOf(r), Payload(t.id, t.version, t.length)) << "change " << changes;
      }
      std::int32_t count = 0;
      ASSERT_TRUE(reader.CountRecords(kCust, &count).Ok());
      ASSERT_EQ(std::size_t(count), model.size()) << "change " << changes;
    }
    // Everything, now and then and whenever the writer folded its log.
    if (t.op != Op::add && t.op != Op::edit && t.op != Op::remove) checkAll("after a batch, compaction or close");
    if (changes % 50 == 0) checkAll("now and then");
    ASSERT_EQ(write(toWriter[1], "k", 1), 1);
    if (t.op == Op::close) break;
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed: " << status;
  for (int fd : {toReader[0], toReader[1], toWriter[0], toWriter[1]}) ::close(fd);

  // Once the writer has closed the file, its layout is the plain one: the
  // index area alone says everything.
  const OnDisk d = Decode(ReadFile(path));
  ASSERT_EQ(std::size_t(d.count), model.size());
  auto m = model.begin();
  std::map<std::int32_t, RecordIndex> byID;
  for (const RecordIndex& e : d.entries) byID[e.recordID] = e;
  const Bytes bytes = ReadFile(path);
  for (const auto& [id, e] : byID) {
    ASSERT_EQ(id, m->first);
    const auto parsed = ParsePayload(bytes.data() + e.offset, std::size_t(e.length));
    ASSERT_TRUE(parsed && parsed->id == id && parsed->version == m->second.first) << id;
    ++m;
  }
}

}  // namespace c_record_file_reader_writer_test
