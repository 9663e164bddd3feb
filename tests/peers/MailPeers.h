#pragma once
// The SMTP, POP3 and IMAP servers of scripts/test-peers.sh, as a test
// program finds them: the run's own (started by `make test` before ctest,
// their ports in the build folder), or, for a program run alone, servers it
// starts itself once and stops when it ends.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace mailpeers {

namespace fs = std::filesystem;

struct SmtpPeers {
  bool ok = false;
  unsigned short starttls = 0;
  unsigned short implicit = 0;
  unsigned short plain = 0;
  fs::path folder;  // ca.crt, mail/
};

// Two Dovecot servers: one with TLS (STARTTLS and implicit), one without.
struct MailServers {
  bool ok = false;
  unsigned short imap = 0, imaps = 0, pop3 = 0, pop3s = 0;
  unsigned short plainImap = 0, plainPop3 = 0;
  fs::path config;       // for doveadm
  fs::path maildirs;     // one maildir a user
  std::string password;  // every user's but the fixed ones
  std::string awkwardUser;  // a password with a space, `"`, `\` and "ü"
  fs::path folder;       // ca.crt
};

namespace detail {

inline bool Read(const fs::path& folder, SmtpPeers* peers) {
  std::ifstream in(folder / "ports.json");
  if (!in) return false;
  const nlohmann::json ports = nlohmann::json::parse(in, nullptr, false);
  if (ports.is_discarded() || !ports.contains("pid")) return false;
  // Left over from a run that ended: its server is gone.
  if (kill(ports["pid"].get<pid_t>(), 0) != 0) return false;
  peers->starttls = ports["starttls"].get<unsigned short>();
  peers->implicit = ports["implicit"].get<unsigned short>();
  peers->plain = ports["plain"].get<unsigned short>();
  peers->folder = folder;
  peers->ok = true;
  return true;
}

// Peers this program started; stopped when the program ends.
struct OwnPeers {
  fs::path base;
  ~OwnPeers() {
    if (base.empty()) return;
    const std::string script = std::string(VQ_SOURCE_DIR) + "/scripts/test-peers.sh";
    std::system(("bash '" + script + "' stop '" + base.string() + "' >/dev/null 2>&1").c_str());
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

inline bool Read(const fs::path& folder, MailServers* servers) {
  std::ifstream in(folder / "dovecot.json");
  if (!in) return false;
  const nlohmann::json ports = nlohmann::json::parse(in, nullptr, false);
  if (ports.is_discarded() || !ports.contains("pid")) return false;
  if (kill(ports["pid"].get<pid_t>(), 0) != 0 || kill(ports["plain_pid"].get<pid_t>(), 0) != 0) return false;
  servers->imap = ports["imap"].get<unsigned short>();
  servers->imaps = ports["imaps"].get<unsigned short>();
  servers->pop3 = ports["pop3"].get<unsigned short>();
  servers->pop3s = ports["pop3s"].get<unsigned short>();
  servers->plainImap = ports["plain_imap"].get<unsigned short>();
  servers->plainPop3 = ports["plain_pop3"].get<unsigned short>();
  servers->config = ports["config"].get<std::string>();
  servers->maildirs = ports["maildirs"].get<std::string>();
  servers->password = ports["password"].get<std::string>();
  servers->awkwardUser = ports["awkward_user"].get<std::string>();
  servers->folder = folder;
  servers->ok = true;
  return true;
}

// The folder of the run's peers, or of peers started for this program.
inline fs::path PeersFolder() {
  static fs::path folder;
  static detail::OwnPeers own;
  static std::once_flag once;
  std::call_once(once, [] {
    SmtpPeers probe;
    folder = fs::path(vqTestBinaryDir) / "peers";
    if (Read(folder, &probe)) return;
    own.base = fs::path(vqTestBinaryDir) / "peers-own" / std::to_string(getpid());
    folder = own.base / "peers";
    const std::string script = std::string(VQ_SOURCE_DIR) + "/scripts/test-peers.sh";
    std::system(("bash '" + script + "' start '" + own.base.string() + "'").c_str());
  });
  return folder;
}

}  // namespace detail

inline const SmtpPeers& Smtp() {
  static SmtpPeers peers;
  static std::once_flag once;
  std::call_once(once, [] { detail::Read(detail::PeersFolder(), &peers); });
  return peers;
}

// Not ok where Dovecot is not installed or did not start.
inline const MailServers& Dovecot() {
  static MailServers servers;
  static std::once_flag once;
  std::call_once(once, [] { detail::Read(detail::PeersFolder(), &servers); });
  return servers;
}

}  // namespace mailpeers
