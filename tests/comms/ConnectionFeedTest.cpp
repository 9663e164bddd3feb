// The connection fuzz target's checks on chosen inputs: line ends of every
// kind split anywhere, zero bytes, and a request that never ends its line.

#include "fuzz/ConnectionFeed.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace connection_feed_test {

TEST(ConnectionFeedTest, EveryByteIsTakenOnceWhereverThePiecesEnd) {
  std::vector<std::string> inputs = {
      "",
      std::string("\x01") + "220 a\r\n250 b\r\n",
      std::string("\x07") + "\r\r\n\n\r\n\r",
      std::string("\x03") + std::string("a\0b\r\nc\0\0\n", 10),
      std::string("\x05") + std::string(3000, '\n'),
      std::string("\x09") + std::string(70 * 1024, 'x'),
      std::string("\x0B") + std::string(70 * 1024, 'x') + "\r\n",
  };
  std::mt19937 random(1234);
  for (int i = 0; i < 20; ++i) {
    std::string bytes(std::size_t(random() % 5000), '\0');
    for (char& b : bytes) b = "ab\r\n\0"[random() % 5];
    inputs.push_back(bytes);
  }
  connfeed::FeedPeer peer;
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.size());
    const auto pieces = connfeed::Pieces(input);
    EXPECT_TRUE(connfeed::FeedSessionPieces(pieces));
    EXPECT_TRUE(connfeed::FeedClientPieces(peer, pieces));
  }
}

}  // namespace connection_feed_test
