// Arbitrary bytes in arbitrary pieces: a client connection reading lines
// over loopback and a server session deciding whether its request is
// complete. No crash, no read past the in-data, every byte taken once.

#include <cstdlib>

#include "fuzz/ConnectionFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static connfeed::FeedPeer peer;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto pieces = connfeed::Pieces(input);
  if (!connfeed::FeedSessionPieces(pieces)) std::abort();
  if (!connfeed::FeedClientPieces(peer, pieces)) std::abort();
  return 0;
}
