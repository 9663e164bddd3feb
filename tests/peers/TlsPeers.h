/*
 * Runs the openssl command line to make certificates and a TLS server for tests. TestPki writes a
 * small CA database and a root certificate in its constructor, then Server() issues certificates
 * signed by that root into the same folder. Path() gives the file names, which a test hands to
 * TlsServer as certificate and key. TlsServer spawns its process and waits until it accepts
 * connections, so a test checks `ok`, the result of Server() and `ready` before it connects to
 * `port`.
 */
#pragma once
// A test certificate authority with server certificates of its own, made
// with openssl in a test's folder, and `openssl s_server` started on a free
// loopback port, reversing each line it is sent.

#include <arpa/inet.h>
#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

// POSIX leaves it to the program to declare this; posix_spawnp needs it to pass on the
// environment.
extern char** environ;

namespace tlspeers {

namespace fs = std::filesystem;

class TestPki {
 public:
  explicit TestPki(const fs::path& folder) : dir(folder) {
    fs::create_directories(dir);
    // `openssl ca` needs its database file to exist, though it may be empty.
    std::ofstream(dir / "index.txt").close();
    // The serial is read as hexadecimal, so the first certificate issued gets 0x1000.
    std::ofstream(dir / "serial") << "1000\n";
    // `copy_extensions` carries the subjectAltName from the request into the certificate, and
    // `unique_subject = no` lets one name be issued twice, say once valid and once expired.
    std::ofstream(dir / "ca.cnf") << "[ ca ]\ndefault_ca = test_ca\n[ test_ca ]\ndir = " << dir.string()
                                   << "\ndatabase = $dir/index.txt\nnew_certs_dir = $dir\ncertificate = $dir/ca.crt\n"
                                      "private_key = $dir/ca.key\nserial = $dir/serial\ndefault_md = sha256\n"
                                      "policy = any_name\ncopy_extensions = copy\nunique_subject = no\n"
                                      "[ any_name ]\ncommonName = supplied\n";
    ok = Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + Q("ca.key") +
             " -out " + Q("ca.crt") + " -days 30 -subj '/CN=Vendiquill Test CA'"
             " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
  }
  // A server certificate for `name`, valid now, or over dates long past.
  bool Server(const std::string& file, const std::string& name, bool expired = false) {
    // Signing goes through `openssl ca` because it takes explicit start and end dates.
    const std::string dates = expired ? " -startdate 20200101000000Z -enddate 20200201000000Z" : " -days 30";
    // For `file` "a" this leaves a.key, a.csr and a.crt in the folder; signing is tried only if
    // the request succeeded.
    return Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + Q(file + ".key") +
               " -out " + Q(file + ".csr") + " -subj '/CN=" + name + "' -addext subjectAltName=DNS:" + name) &&
           Run("openssl ca -batch -notext -config " + Q("ca.cnf") + " -in " + Q(file + ".csr") + " -out " +
               Q(file + ".crt") + dates);
  }
  fs::path Path(const std::string& file) const { return dir / file; }
  bool ok = false;

 private:
  std::string Q(const std::string& file) const { return "'" + (dir / file).string() + "'"; }
  static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
  fs::path dir;
};

// `openssl s_server` with one certificate, on a free port of 127.0.0.1;
// `options` are added to its command line, and with a `transcript` file
// every TLS message it sends or receives is written there.
class TlsServer {
 public:
  TlsServer(const fs::path& cert, const fs::path& key, const std::vector<std::string>& options = {},
            const fs::path& transcript = {}) {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in `sa` is still zero, so the kernel picks a free one, which getsockname reads
    // back.
    bind(probe, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(probe, reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
    // Closed so that openssl can bind the same port.
    close(probe);
    const std::string accept = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> args = {"openssl", "s_server", "-accept", accept, "-cert", cert.string(),
                                     "-key", key.string(), "-rev"};
    args.insert(args.end(), options.begin(), options.end());
    // `-msg` prints the TLS messages to standard output, which goes to the transcript below.
    args.push_back(transcript.empty() ? "-quiet" : "-msg");
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must not change from here until the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = transcript.empty() ? "/dev/null" : transcript.string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // With -1 the wait below is skipped and the destructor signals nothing.
    if (posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Listening once a call is taken; the probe's call is simply dropped.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Tries about every 10 ms for up to 20 seconds; after that `ready` stays false.
    while (pid > 0 && !ready && std::chrono::steady_clock::now() < end) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ready = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
      close(fd);
      if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~TlsServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      // Reaps the child, so no zombie is left and the process has ended when the destructor
      // returns.
      waitpid(pid, nullptr, 0);
    }
  }
  unsigned short port = 0;
  bool ready = false;

 private:
  pid_t pid = -1;
};

}  // namespace tlspeers
