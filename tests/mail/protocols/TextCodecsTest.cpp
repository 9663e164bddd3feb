// The mail text codecs, case by case, and their round trips over every
// byte.

#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/ThreadSafe.h"
#include "util/threads/ThreadMemory.h"
#include "mail/protocols/TextCodecs.h"
#include "platform/text/Utf8.h"

namespace {

// Checks the Base64, quoted-printable, encoded-word, charset and uuencode functions against exact
// results, then sends bytes through encoder and decoder and expects them back. The functions
// return either a CString or a Handle: S copies the first by its length, and Block owns the
// second, reads it by its handle size and disposes of it. Bodies are passed as a pointer and a
// length, so several tests cut a longer text short to show that the decoder stops where the length
// says.
std::string S(const CString& s) { return std::string(static_cast<const char*>(s), std::size_t(s.length())); }

// A block of the bytes; released with the test's other blocks.
struct Block {
  // Empty input still gets a handle, of size 0, and only the copy is skipped.
  explicit Block(const std::string& bytes) : h(NewHandleSafe(long(bytes.size()))) {
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  }
  // Takes the handle over, so the results of the codecs can be wrapped directly. Two Blocks must
  // not hold the same handle, since each disposes of its own.
  explicit Block(Handle owned) : h(owned) {}
  ~Block() { DisposeHandleSafe(h); }
  std::string Bytes() const { return std::string(*h, std::size_t(GetHandleSizeSafe(h))); }
  Handle h;
};

std::string QuotedEncodeOf(const std::string& bytes) {
  Block b(bytes);
  return S(QuotedEncode(b.h));
}

// The form of QuotedDecode with a length returns a Handle, which can carry zero bytes; the form
// for a C string returns a CString. The temporary Block lives until Bytes has made its copy.
std::string QuotedDecodeBlock(const std::string& text) { return Block(QuotedDecode(text.data(), long(text.size()))).Bytes(); }

TEST(TextCodecs, Base64EncodesAndDecodesGroupsOfThreeBytes) {
  EXPECT_EQ(S(Base64EncodeString("Man")), "TWFu");
  EXPECT_EQ(S(Base64EncodeString("M")), "TQ==");
  EXPECT_EQ(S(Base64EncodeString("Ma")), "TWE=");
  EXPECT_EQ(S(Base64EncodeString("")), "");
  EXPECT_EQ(S(Base64DecodeString("TW Fu\r\n")), "Man");
  EXPECT_EQ(S(Base64DecodeString("TQ==")), "M");
  // Missing padding is accepted. T is 19 and Q is 16, together the bits 010011 010000: the first
  // eight are "M" and the four left over are dropped.
  EXPECT_EQ(S(Base64DecodeString("TQ")), "M");
  EXPECT_EQ(Base64::find('/'), 63);
  // A character outside the alphabet gives 0, the same as the letter A, so the result of find does
  // not tell whether a character was valid.
  EXPECT_EQ(Base64::find('*'), 0);
  // CR, LF and spaces go but a tab stays. Comparing with EXPECT_STREQ relies on the block ending
  // in a zero.
  Block pre(Base64Preprocess("TW\r\nF u\t"));
  EXPECT_STREQ(*pre.h, "TWFu\t");
}

TEST(TextCodecs, Base64GivesEveryByteBackWithOrWithoutLineBreaks) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  // The sizes cover each remainder a group of three can leave: none, one byte (1, 100 and 256) and
  // two bytes.
  for (std::size_t n : {0u, 1u, 2u, 3u, 100u, 256u}) {
    const std::string bytes = all.substr(0, n);
    // The encoder's block is read up to its closing zero, then wrapped again without it, so the
    // decoder gets the letters alone.
    Block text(Base64::encode(Block(bytes).h));
    const std::string encoded(*text.h);
    EXPECT_EQ(Block(Base64::decode(Block(encoded).h)).Bytes(), bytes);
    std::string broken;
    // 256 bytes make 344 letters, cut here into four lines of 76 and one of 40. For no bytes the
    // loop adds nothing and the decoder sees an empty text.
    for (std::size_t i = 0; i < encoded.size(); i += 76) broken += encoded.substr(i, 76) + "\r\n";
    Block pre(Base64Preprocess(broken.c_str()));
    EXPECT_EQ(Block(Base64::decode(Block(std::string(*pre.h)).h)).Bytes(), bytes);
  }
}

// A body is decoded in one pass, straight from the message's text; it must
// give what decoding its letters without line breaks and spaces gives.
TEST(TextCodecs, ABase64BodyDecodesAsItsLettersWithoutBreaksDo) {
  const std::string bodies[] = {
      "", "TWFu", "TW\r\nFu", "T\nW\rF u\r\n", "TWFuTWE=", "TWFuTQ==TWFu", "TWFuTQ", "TWFuT", "TWF=TWFu",
      "T*Fu", "TW\tFu", "TW==", "=WFu", std::string("TWFu\0TWFu", 9), "  \r\n  ", "TWFuTWFuTWFu\r\nTWFuTW\r\nFu\r\n",
  };
  for (const std::string& body : bodies) {
    // c_str ends at the first zero byte, so the expected value for the body with a zero in it
    // comes from its first four letters alone. Base64DecodeBody is given all nine bytes and has to
    // stop at the zero as well.
    Block pre(Base64Preprocess(body.c_str()));
    const std::string expected = Block(Base64::decode(Block(std::string(*pre.h)).h)).Bytes();
    EXPECT_EQ(Block(Base64DecodeBody(body.data(), long(body.size()))).Bytes(), expected) << body;
    // A body is a piece of a longer text: nothing past it is read.
    const std::string longer = body + "TWFu";
    EXPECT_EQ(Block(Base64DecodeBody(longer.data(), long(body.size()))).Bytes(), expected) << body;
  }
  // A null text counts as empty even when the length says otherwise.
  EXPECT_EQ(Block(Base64DecodeBody(nullptr, 4)).Bytes(), "");
}

TEST(TextCodecs, QuotedPrintableEncodesWhatIsNotLiteralAndBreaksLongLines) {
  EXPECT_EQ(QuotedEncodeOf("a=b"), "a=3Db");
  EXPECT_EQ(QuotedEncodeOf("\xE9"), "=E9");
  EXPECT_EQ(QuotedEncodeOf(std::string("a\0b", 3)), "a=00b");
  // A space or tab at the end of a line or of the text is encoded, since it could be lost on the
  // way; the space inside "a b" stays as it is.
  EXPECT_EQ(QuotedEncodeOf("end \r\n"), "end=20\r\n");
  EXPECT_EQ(QuotedEncodeOf("end\t"), "end=09");
  EXPECT_EQ(QuotedEncodeOf("a b"), "a b");
  // Only the pair CR LF is a line break. Either of the two alone is data and becomes an escape.
  EXPECT_EQ(QuotedEncodeOf("a\nb\rc"), "a=0Ab=0Dc");

  const std::string letters(200, 'x');
  const std::string encoded = QuotedEncodeOf(letters);
  std::size_t start = 0, lines = 0;
  while (start <= encoded.size()) {
    // min turns the npos of the last line into the end of the text. After that line start lies
    // past the end, which stops the loop.
    const std::size_t end = std::min(encoded.find("\r\n", start), encoded.size());
    const std::string line = encoded.substr(start, end - start);
    EXPECT_LE(line.size(), 76u);
    if (end < encoded.size()) {
      EXPECT_EQ(line.back(), '=');
    }
    ++lines;
    start = end + 2;
  }
  // A line has room for 75 letters and its "=", so 200 letters become 75, 75 and 50.
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(S(QuotedDecode(encoded.c_str())), letters);

  // An encoded byte is never split by a soft break.
  const std::string accents(100, '\xE9');
  // The second case puts an escape on the limit: 74 letters and "=E9" would make 77 characters, so
  // the soft break has to come before the escape and not inside it.
  for (const std::string& bytes : {accents, std::string(74, 'x') + "\xE9\xE9"}) {
    const std::string out = QuotedEncodeOf(bytes);
    for (std::size_t at = out.find('='); at != std::string::npos; at = out.find('=', at + 1)) {
      const bool softBreak = out.compare(at, 3, "=\r\n") == 0;
      // Each "=" must open either a soft break or two hex digits. The size test comes first so
      // that the digits are not read past the end.
      EXPECT_TRUE(softBreak || (at + 2 < out.size() && IsHex(out[at + 1]) && IsHex(out[at + 2]))) << out;
    }
    EXPECT_EQ(QuotedDecodeBlock(out), bytes);
  }
}

TEST(TextCodecs, QuotedPrintableDecodesBytesSoftBreaksAndLeavesWhatIsNotAnEscape) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"=E9", "\xE9"},
      {"=e9", "\xE9"},
      {"=0A", "\n"},
      {"one=\r\ntwo", "onetwo"},
      {"one=\ntwo", "onetwo"},
      {"one=\rtwo", "onetwo"},
      {"one=  \r\ntwo", "onetwo"},
      {"a=2", "a=2"},
      {"a= b", "a= b"},
      {"a=", "a="},
      {"a=G1", "a=G1"},
      {"a_b", "a_b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(QuotedDecode(c.in.c_str())), c.out) << c.in;
    EXPECT_EQ(QuotedDecodeBlock(c.in), c.out) << c.in;
  }
  // A body is a piece of a longer text: an escape or a soft break cut at
  // the piece's end stays as it is.
  const std::string text = "a=E9b=\r\nc";
  // Three characters end inside "=E9", so the "=E" stays as text. Six characters take in the whole
  // escape but only the "=" of the soft break after it.
  EXPECT_EQ(Block(QuotedDecode(text.data(), 3)).Bytes(), "a=E");
  EXPECT_EQ(Block(QuotedDecode(text.data(), 6)).Bytes(), "a\xE9" "b=");
  EXPECT_EQ(Block(QuotedDecode(text.data(), 0)).Bytes(), "");
  EXPECT_EQ(QuotedDecodeBlock("a=00b"), std::string("a\0b", 3));
  // The decoded zero byte ends the CString, while the block on the line before keeps all three
  // bytes.
  EXPECT_EQ(S(QuotedDecode("a=00b")), "a");
  EXPECT_TRUE(IsHex('f') && IsHex('F') && IsHex('0'));
  EXPECT_FALSE(IsHex('g'));
  EXPECT_TRUE(ValidQuotedChar('@'));
  EXPECT_FALSE(ValidQuotedChar('=') || ValidQuotedChar('~') || ValidQuotedChar('\t') || ValidQuotedChar('\xE9'));
}

TEST(TextCodecs, QuotedPrintableGivesEveryByteBack) {
  // The seed is fixed and the standard defines this generator's sequence, so a failing round comes
  // back on the next run.
  std::mt19937 random(115);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(random() % 300, '\0');
    // About a quarter of the bytes are drawn from space, CR, LF and tab, because their neighbours
    // and their place in a line decide how they are encoded.
    for (char& c : bytes) c = char(random() % 4 == 0 ? " \r\n\t"[random() % 4] : random() % 256);
    const std::string encoded = QuotedEncodeOf(bytes);
    for (std::size_t start = 0; start < encoded.size();) {
      const std::size_t end = std::min(encoded.find("\r\n", start), encoded.size());
      EXPECT_LE(end - start, 76u);
      // An empty line has no last character; without the test, end - 1 would point into the line
      // break before it or in front of the text.
      if (end > start) {
        EXPECT_NE(encoded[end - 1], ' ');
      }
      start = end + 2;
    }
    ASSERT_EQ(QuotedDecodeBlock(encoded), bytes) << encoded;
  }
}

// White space between two encoded words is dropped, while a space next to plain text stays. Bytes
// of adjacent words are joined before they are converted: in the fourth case ü is split, C3 ending
// one word and BC starting the next. A byte that is not valid UTF-8 becomes the replacement
// character, and an unknown charset leaves plain letters alone.
TEST(TextCodecs, EncodedWordsDecodeToUtf8) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"=?ISO-8859-1?Q?Caf=E9_au_lait?=", "Café au lait"},
      {"=?UTF-8?B?R3LDvMOfZQ==?=", "Grüße"},
      {"=?UTF-8?B?R3LDvA==?= =?UTF-8?B?w59l?=", "Grüße"},
      {"=?UTF-8?B?R3LD?=\r\n =?UTF-8?B?vMOfZQ==?=", "Grüße"},
      {"Re: =?UTF-8?Q?a?= b =?UTF-8?Q?c?=", "Re: a b c"},
      {"=?UTF-8?X?abc?=", "abc"},
      {"no words", "no words"},
      {"=?" "?Q?x?=", "=?" "?Q?x?="},
      {"=?UTF-8?Q?" "?=", "=?UTF-8?Q?" "?="},
      {"=?utf-8?q?a=5Fb?=", "a_b"},
      {"=?UTF-8?B?/w==?=", "\xEF\xBF\xBD"},
      {"=?x-unknown?Q?abc?=", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(EmbeddedEncodingDecode(c.in)), c.out) << c.in;
  EXPECT_EQ(S(EmbeddedResolve("ISO-8859-1", "Q", "Caf=E9")), "Café");
  EXPECT_EQ(S(EmbeddedResolve("", "B", "TWFu")), "Man");
}

TEST(TextCodecs, HeaderTextIsEncodedInWordsThatDecodeBack) {
  EXPECT_EQ(S(EmbeddedEncodingEncode("Grüße")), "=?UTF-8?B?R3LDvMOfZQ==?=");
  EXPECT_EQ(S(EmbeddedEncodingEncode("Plain subject")), "Plain subject");
  std::string text;
  // Characters of three and two bytes alternate, 500 bytes in all, so a cut made only by byte
  // count would soon fall inside one of them.
  for (int i = 0; i < 200; ++i) text += i % 2 ? "é" : "€";
  const std::string encoded = S(EmbeddedEncodingEncode(text.c_str()));
  std::size_t start = 0, words = 0;
  while (start < encoded.size()) {
    std::size_t end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    const std::string word = encoded.substr(start, end - start);
    EXPECT_LE(word.size(), 75u);
    EXPECT_EQ(word.substr(0, 10), "=?UTF-8?B?");
    // Each word holds whole characters.
    const std::string bytes = S(Base64DecodeString(word.substr(10, word.size() - 12).c_str()));
    // MakeValidUtf8 would change a character cut in half, so an unchanged result shows that the
    // word holds whole ones.
    EXPECT_EQ(plat::MakeValidUtf8(bytes), bytes);
    ++words;
    start = end == encoded.size() ? end : end + 3;
  }
  EXPECT_GT(words, 1u);
  EXPECT_EQ(S(EmbeddedEncodingDecode(encoded.c_str())), text);
  EXPECT_EQ(S(EmbeddedEncodingDecode(S(EmbeddedEncodingEncode("a\r\nBcc: x")).c_str())), "a\r\nBcc: x");
}

TEST(TextCodecs, CharsetsConvertWholeOrNotAtAll) {
  EXPECT_EQ(S(ConvertCharsetEncoding("Caf\xE9", "iso-8859-1", "")), "Café");
  EXPECT_EQ(S(ConvertCharsetEncoding("\x80", "windows-1252", "utf-8")), "€");
  EXPECT_EQ(S(ConvertCharsetEncoding("Café", "utf-8", "utf-8")), "Café");
  EXPECT_EQ(S(ConvertCharsetEncoding("", "iso-8859-1", "")), "");
  // The euro sign does not exist in ISO-8859-1, so the text comes back unconverted instead of
  // losing a character.
  EXPECT_EQ(S(ConvertCharsetEncoding("€", "utf-8", "iso-8859-1")), "€");
  EXPECT_EQ(S(ConvertCharsetEncoding("Café", "", "iso-8859-1")), "Caf\xE9");
  EXPECT_EQ(MakeEncoding(""), kEncodingUTF8);
  EXPECT_EQ(MakeEncoding("no-such-charset"), kEncodingUTF8);
  EXPECT_EQ(MakeEncoding("ISO-8859-1"), MakeEncoding("latin1"));
  // Unknown names fall back to UTF-8, so the match of the two Latin-1 names means something only
  // if they did not both fall back.
  EXPECT_NE(MakeEncoding("ISO-8859-1"), kEncodingUTF8);
  // Longer than twice the text: three bytes for each euro sign.
  EXPECT_EQ(S(ConvertCharsetEncoding("\x80\x80\x80", MakeEncoding("windows-1252"), kEncodingUTF8)), "€€€");
}

TEST(TextCodecs, UudecodeReadsTheLinesAfterBegin) {
  const std::string text = "some text\r\nbegin 644 a.bin\r\n#86)C\r\n`\r\nend";
  // "#" is character 35 and stands for 35 - 32 = 3 bytes. The four after it, less 32, are 24, 22,
  // 9 and 35, whose 24 bits spell "abc". The backquote line has a count of zero.
  EXPECT_EQ(Block(uudecode(text.data(), long(text.size()))).Bytes(), "abc");
  const std::string lf = "begin 644 a.bin\n#86)C\nend";
  EXPECT_EQ(Block(uudecode(lf.data(), long(lf.size()))).Bytes(), "abc");
  // A line shorter than its count gives what its characters cover.
  const std::string cut = "begin 644 a.bin\r\n#86";
  // Two characters carry 12 bits, enough for one whole byte, although the line announces three.
  EXPECT_EQ(Block(uudecode(cut.data(), long(cut.size()))).Bytes(), "a");
  const std::string none = "no begin here\r\n#86)C\r\n";
  EXPECT_EQ(Block(uudecode(none.data(), long(none.size()))).Bytes(), "");
  char out[3];
  // The last argument limits the output to two bytes. The third element of out is never set, so
  // only two are compared.
  outdec("86)C", out, 2);
  EXPECT_EQ(std::string(out, 2), "ab");
}

}  // namespace
