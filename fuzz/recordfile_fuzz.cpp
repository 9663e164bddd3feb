// Opens arbitrary bytes as a record file with a writer: the index and any
// journal at its end. When the first byte's top bit is set, the last bytes
// (as many as the second byte says, times four) are sealed as a journal with
// a sound checksum, so that recovery is reached and not only the checksum. Nothing may be read or written out of bounds, nothing
// allocated beyond what the file holds, and a file that opened must still
// open, every record readable, after the writer has changed it.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/memory/Memory.h"
#include "store/recordfile/CRecordFile.h"

namespace {

constexpr plat::OSType kType = plat::FourCC("Cust");

const std::string& ScratchPath() {
  static const std::string path = [] {
    std::string tmpl = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) +
                       "/vq-recfile-fuzz-XXXXXX";
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) std::abort();
    close(fd);
    return tmpl;
  }();
  return path;
}

// Every record of the type, read through a cursor; false when the file does
// not open or a record cannot be read.
bool ReadAll(CRecordFile& file, std::vector<std::int32_t>* ids) {
  CRecordFile::Cursor cursor;
  for (;;) {
    ObjRecord r;
    bool found = false;
    const RecordStatus st = file.NextRecordCopy(&r, kType, &cursor, &found);
    ForgetRecord(&r);
    if (st.Failed()) return false;
    if (!found) return true;
    if (ids) ids->push_back(r.id);
  }
}

RecordStatus Put(CRecordFile& file, std::int32_t id, std::size_t size, bool add) {
  ObjRecord r{kType, id, plat::NewHandle(plat::Size(size))};
  for (std::size_t i = 0; i < size; ++i) (*r.data)[i] = static_cast<char>(i * 31 + id);
  const RecordStatus st = add ? file.AddRecord(&r) : file.UpdateRecord(&r);
  ForgetRecord(&r);
  return st;
}

std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

void PutU32(std::vector<unsigned char>* out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<unsigned char>(v >> shift));
}

std::vector<unsigned char> FileFrom(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> file(data, data + size);
  if (size < 2 || !(data[0] & 0x80)) return file;
  const std::size_t body = std::min<std::size_t>(size, std::size_t(data[1]) * 4);
  const std::size_t start = file.size() - body;
  for (char c : std::string("VQIXJRNL")) file.push_back(static_cast<unsigned char>(c));
  PutU32(&file, 0);
  PutU32(&file, std::uint32_t(body));
  PutU32(&file, Crc32(file.data() + start, body + 16));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ScratchPath();
  {
    const std::vector<unsigned char> bytes = FileFrom(data, size);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    fclose(f);
  }
  CRecordFile file;
  if (file.OpenFile(path, true).Failed()) std::abort();
  file.SetLockWait(0);
  if (file.HoldFile(CRecordFile::LockKind::exclusive).Failed()) std::abort();
  std::vector<std::int32_t> ids;
  const bool opened = ReadAll(file, &ids);

  // Changes of every kind; on a damaged file each must fail cleanly.
  const std::size_t grown = 1 + (size ? data[0] : 7) * 3u;
  const RecordStatus added = Put(file, 0x7654321, grown, true);
  if (!ids.empty()) {
    (void)Put(file, ids.front(), grown + 40, false);
    (void)file.RemoveRecord(kType, ids.back());
  }
  file.SetCompactionThreshold(1);
  const RecordStatus compacted = file.CompactFile();
  (void)file.ReleaseFile();
  file.CloseFile();

  if (opened) {
    // A file that opened stays sound through the changes.
    if (added.Failed() && added.Message() != kErrRecordExists) std::abort();
    if (compacted.Failed()) std::abort();
    CRecordFile again;
    if (again.OpenFile(path, false).Failed()) std::abort();
    if (!ReadAll(again, nullptr)) std::abort();
  }
  return 0;
}
