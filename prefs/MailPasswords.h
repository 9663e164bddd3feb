#pragma once
// The user's e-mail account passwords, kept out of the office's shared
// properties file: one file of the user's own, "Mail Passwords" in the
// Preferences folder (mode 0600 in a folder of mode 0700), holding each
// password under the properties file, the user's number, the account's id
// and the direction (prefs/FORMATS.md). A file that others may read, or
// that is not the user's, is refused rather than used.

#include <filesystem>
#include <string>
#include <vector>

class CObjectList;

namespace mailpasswords {

constexpr unsigned char kReceive = 'r';
constexpr unsigned char kSend = 's';

struct Entry {
  std::string propsFile;
  unsigned long user = 0;
  long accountID = 0;
  unsigned char direction = kReceive;
  std::string password;
};

// The store's file; fnfErr when the Preferences folder cannot be made.
std::filesystem::path StoreFile();

// Every entry; none when there is no file. Fails with permErr for a file
// that others may read or write or that another user owns, with 7 for
// damaged data.
std::vector<Entry> ReadStore();
// Replaces the file (written whole under a new name, then renamed over
// it), mode 0600.
void WriteStore(const std::vector<Entry>& entries);

// Gives the accounts (CEMailAccount) the passwords the store keeps for
// them; an account the store has nothing for keeps its own.
void FillPasswords(const std::string& propsFile, unsigned long user, CObjectList* accounts);
// The store keeps exactly the accounts' non-empty passwords for this
// properties file and user; nothing is written when nothing changed.
void SavePasswords(const std::string& propsFile, unsigned long user, CObjectList* accounts);

}  // namespace mailpasswords
