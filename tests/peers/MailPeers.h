#pragma once
// The SMTP servers of scripts/test-peers.sh, as a test program finds them:
// the run's own (started by `make test` before ctest, their ports in the
// build folder), or, for a program run alone, servers it starts itself
// once and stops when it ends.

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

}  // namespace detail

inline const SmtpPeers& Smtp() {
  static SmtpPeers peers;
  static detail::OwnPeers own;
  static std::once_flag once;
  std::call_once(once, [] {
    if (detail::Read(fs::path(vqTestBinaryDir) / "peers", &peers)) return;
    own.base = fs::path(vqTestBinaryDir) / "peers-own" / std::to_string(getpid());
    const std::string script = std::string(VQ_SOURCE_DIR) + "/scripts/test-peers.sh";
    if (std::system(("bash '" + script + "' start '" + own.base.string() + "'").c_str()) == 0)
      detail::Read(own.base / "peers", &peers);
  });
  return peers;
}

}  // namespace mailpeers
