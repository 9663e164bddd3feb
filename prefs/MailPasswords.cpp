/*
 * Keeps mail passwords in a single file that is read whole and replaced whole. FillPasswords
 * copies matching entries into accounts; SavePasswords swaps one owner's entries for those the
 * accounts now hold and leaves the other owners' entries in place. Both take StoreLock themselves,
 * because ReadStore and WriteStore do no locking: any other code that reads, changes and writes
 * must hold the lock across all three steps. Buffers that held passwords are overwritten with
 * zeros after use, on the failure paths of reading and writing too.
 */
#include "prefs/MailPasswords.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "framework/core/Failures.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/memory/Memory.h"
#include "prefs/CEMailAccount.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"

namespace mailpasswords {

namespace {

constexpr const char* kStoreName = "Mail Passwords";
constexpr short kStoreMessages = 2045;
constexpr short kNotPrivate = 1;
constexpr long kStoreVersion = 80;
// The smallest stored entry: two empty strings, the user, the id and the
// direction.
constexpr long kSmallestEntry = 1 + 4 + 4 + 1 + 1;

// Held while the store is read, changed and written, so that two programs
// of the user never write over each other's change.
class StoreLock {
 public:
  // The lock is on the folder, not on the store file: each write renames a new file into place, so
  // a lock on the old file would not hold back a program that opens the new one.
  explicit StoreLock(const std::filesystem::path& folder) : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
    if (fd < 0) FailOSErr(plat::ioErr);
    // Waits until the other holder lets go; a signal that interrupts the wait only starts it
    // again.
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd);
        FailOSErr(plat::ioErr);
      }
    }
  }
  ~StoreLock() {
    ::flock(fd, LOCK_UN);
    ::close(fd);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd;
};

// Overwrites the bytes before the memory goes back.
void Wipe(std::string* text) {
  // Volatile keeps the compiler from dropping writes to memory that is not read again. The zeros
  // must go in before clear(), after which size() is 0 and the loop would do nothing.
  volatile char* p = text->data();
  for (std::size_t i = 0; i < text->size(); ++i) p[i] = 0;
  text->clear();
}

void Wipe(std::vector<Entry>* entries) {
  for (Entry& e : *entries) Wipe(&e.password);
}

std::string ReadFileBytes(const std::filesystem::path& path, bool* exists) {
  *exists = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is an empty store, as before the first save, and not an error.
    if (errno == ENOENT) return {};
    // O_NOFOLLOW makes open fail with ELOOP when the path is a symbolic link, which is refused
    // like a file that is not private.
    if (errno == ELOOP) Failure(plat::permErr, SpecifyMsg(kStoreMessages, kNotPrivate));
    FailOSErr(plat::ioErr);
  }
  struct stat st {};
  // The open descriptor is examined, not the path, so the file checked is the file read. Mode 0640
  // leaves 040 under the mask 077 and is refused; 0600 leaves 0.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    FailOSErr(plat::ioErr);
  }
  // Passwords that others could have read or put there are not used.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(fd);
    Failure(plat::permErr, SpecifyMsg(kStoreMessages, kNotPrivate));
  }
  *exists = true;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    // A read may give less than asked, and only 0 means the end: 10000 bytes could come as 4096,
    // 4096 and 1808.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      FailOSErr(plat::ioErr);
    }
    bytes.append(buffer, std::size_t(n));
  }
  ::close(fd);
  std::memset(buffer, 0, sizeof buffer);
  return bytes;
}

// Reads the fields in the order WriteStore stores them; a change to one needs the same change to
// the other.
std::vector<Entry> Parse(const std::string& bytes) {
  std::vector<Entry> entries;
  CDBStream stream(bytes.data(), long(bytes.size()));
  if (stream.GetVersionNum() != kStoreVersion) FailOSErr(plat::permErr);
  unsigned long count = 0;
  stream.LoadUnsignedLong(&count);
  // Bounds a damaged count before the loop starts. An entry takes at least 11 bytes, so a stored
  // length of 110 allows a count of 10 and refuses 11.
  if (count > (unsigned long)(stream.GetStoredLength()) / kSmallestEntry) FailStore(kFailEndOfData);
  for (unsigned long i = 0; i < count; ++i) {
    Entry e;
    CString text;
    stream.LoadCString(text);
    e.propsFile = StdString(text);
    stream.LoadUnsignedLong(&e.user);
    stream.LoadLong(&e.accountID);
    stream.LoadChar(&e.direction);
    stream.LoadCString(text);
    e.password = StdString(text);
    entries.push_back(std::move(e));
  }
  // The stream's copy of the bytes goes back to memory wiped.
  if (Handle h = stream.GetDBHandle(); h && *h) std::memset(*h, 0, std::size_t(stream.GetStoredLength()));
  return entries;
}

// The old store stays untouched until the rename, so a failure at any step leaves it as it was. A
// leftover temporary file is removed first, since O_EXCL refuses an existing name, and fsync comes
// before the rename so that the name never passes to data not yet on disk.
void WriteFileBytes(const std::filesystem::path& path, const char* bytes, std::size_t length) {
  std::filesystem::path temp = path;
  temp += ".new";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) FailOSErr(plat::ioErr);
  std::size_t done = 0;
  while (done < length) {
    // A write may take only part of the bytes; the next round goes on from `done`.
    const ssize_t n = ::write(fd, bytes + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(temp.c_str());
      FailOSErr(plat::ioErr);
    }
    done += std::size_t(n);
  }
  // Whatever the process's umask, the file is the user's alone.
  const bool written = ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    FailOSErr(plat::ioErr);
  }
}

bool SameOwner(const Entry& e, const std::string& propsFile, unsigned long user) {
  return e.propsFile == propsFile && e.user == user;
}

}  // namespace

std::filesystem::path StoreFile() {
  std::filesystem::path folder;
  FailOSErr(plat::FindPreferencesFolder(&folder));
  return folder / kStoreName;
}

std::vector<Entry> ReadStore() {
  bool exists = false;
  std::string bytes = ReadFileBytes(StoreFile(), &exists);
  if (!exists) return {};
  try {
    std::vector<Entry> entries = Parse(bytes);
    Wipe(&bytes);
    return entries;
  } catch (...) {
    Wipe(&bytes);
    throw;
  }
}

void WriteStore(const std::vector<Entry>& entries) {
  CDBStream stream(kStoreVersion);
  stream.StoreUnsignedLong((unsigned long)entries.size());
  for (const Entry& e : entries) {
    stream.StoreCString(e.propsFile.c_str());
    stream.StoreUnsignedLong(e.user);
    stream.StoreLong(e.accountID);
    stream.StoreChar(e.direction);
    stream.StoreCString(e.password.c_str());
  }
  // Taken after the last store call, so that the length covers every entry.
  Handle h = stream.GetDBHandle();
  const std::size_t length = std::size_t(stream.GetStoredLength());
  try {
    WriteFileBytes(StoreFile(), *h, length);
  } catch (...) {
    std::memset(*h, 0, length);
    throw;
  }
  std::memset(*h, 0, length);
}

void FillPasswords(const std::string& propsFile, unsigned long user, CObjectList* accounts) {
  if (!accounts || propsFile.empty()) return;
  std::vector<Entry> entries;
  {
    // Held only for the read; the accounts are then filled from the copy.
    StoreLock lock(StoreFile().parent_path());
    entries = ReadStore();
  }
  for (long i = 1; i <= accounts->GetNumItems(); ++i) {
    auto* account = static_cast<CEMailAccount*>(accounts->NthItem(i));
    // The loop goes on after a match because receiving and sending passwords are separate entries.
    // Of two entries for the same account and direction, the later one wins.
    for (const Entry& e : entries) {
      if (!SameOwner(e, propsFile, user) || e.accountID != account->GetID()) continue;
      (e.direction == kReceive ? account->receivePassword : account->sendPassword) = e.password.c_str();
    }
  }
  Wipe(&entries);
}

void SavePasswords(const std::string& propsFile, unsigned long user, CObjectList* accounts) {
  if (!accounts || propsFile.empty()) return;
  // Stays locked until the function returns, so no other holder can write between this read and
  // the write below.
  StoreLock lock(StoreFile().parent_path());
  std::vector<Entry> entries = ReadStore();
  std::vector<Entry> kept;
  std::vector<Entry> before;
  // Splits the store by owner: `before` is what this file and user had, `kept` is everyone else's
  // and must be written back.
  for (Entry& e : entries) (SameOwner(e, propsFile, user) ? before : kept).push_back(std::move(e));
  std::vector<Entry> mine;
  for (long i = 1; i <= accounts->GetNumItems(); ++i) {
    auto* account = static_cast<CEMailAccount*>(accounts->NthItem(i));
    for (unsigned char direction : {kReceive, kSend}) {
      const CString& password = direction == kReceive ? account->receivePassword : account->sendPassword;
      // Skipping an empty password is what removes it from the store: its old entry is in
      // `before`, which is not written back.
      if (password.IsEmpty()) continue;
      mine.push_back({propsFile, user, account->GetID(), direction, StdString(password)});
    }
  }
  // The properties file and user need no comparing, since both lists hold this owner's entries
  // only.
  const auto same = [](const Entry& a, const Entry& b) {
    return a.accountID == b.accountID && a.direction == b.direction && a.password == b.password;
  };
  // The sizes are compared first because this form of std::equal would read past the end of a
  // shorter `mine`. Order counts too: the same passwords with the accounts rearranged are written
  // again.
  const bool unchanged =
      before.size() == mine.size() && std::equal(before.begin(), before.end(), mine.begin(), same);
  if (!unchanged) {
    // Copied and not moved, so `mine` still holds its passwords and is wiped on its own below.
    for (Entry& e : mine) kept.push_back(e);
    try {
      WriteStore(kept);
    } catch (...) {
      Wipe(&kept);
      Wipe(&before);
      Wipe(&mine);
      throw;
    }
  }
  Wipe(&kept);
  Wipe(&before);
  Wipe(&mine);
}

}  // namespace mailpasswords
