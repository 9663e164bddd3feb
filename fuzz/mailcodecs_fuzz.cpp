// Feeds arbitrary bytes to the mail text codecs. The first byte picks the
// charsets and how the rest is cut; every decoder must stay within its
// input and answer valid UTF-8 where it answers text, and quoted-printable
// and Base64 must give back every byte they encoded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/ThreadSafe.h"
#include "util/threads/ThreadMemory.h"
#include "mail/protocols/TextCodecs.h"
#include "platform/text/Utf8.h"

namespace {

const char* const kCharsets[] = {"", "utf-8", "iso-8859-1", "windows-1252", "iso-2022-jp", "shift_jis",
                                 "utf-16", "koi8-r", "x-no-such", "gb18030"};

std::string Bytes(Handle h) {
  std::string bytes(*h, std::size_t(GetHandleSizeSafe(h)));
  DisposeHandleSafe(h);
  return bytes;
}

Handle BlockOf(const std::string& bytes) {
  Handle h = NewHandleSafe(long(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned char pick = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Text forms stop at a zero byte, as a C string does.
  const std::string text = bytes.substr(0, bytes.find('\0'));

  // Round trips.
  Handle block = BlockOf(bytes);
  const CString quoted = QuotedEncode(block);
  Check(Bytes(QuotedDecode(quoted, quoted.length())) == bytes);
  const std::string base64 = Bytes(Base64::encode(block));
  Handle encoded = BlockOf(base64.substr(0, base64.find('\0')));
  Check(Bytes(Base64::decode(encoded)) == bytes);
  DisposeHandleSafe(encoded);
  DisposeHandleSafe(block);
  const std::string valid = plat::MakeValidUtf8(text);
  Check(std::string(EmbeddedEncodingDecode(EmbeddedEncodingEncode(valid.c_str()))) == valid);

  // Decoders over the raw input, within its bounds.
  Bytes(QuotedDecode(bytes.data(), long(bytes.size())));
  Handle raw = BlockOf(bytes);
  Bytes(Base64::decode(raw));
  DisposeHandleSafe(raw);
  Bytes(uudecode(bytes.data(), long(bytes.size())));
  Bytes(Base64Preprocess(text.c_str()));
  QuotedDecode(text.c_str());
  Base64DecodeString(text.c_str());
  const std::string decoded(EmbeddedEncodingDecode(text.c_str()));
  Check(plat::MakeValidUtf8(decoded) == decoded);
  const char* from = kCharsets[pick % 10];
  const char* to = kCharsets[(pick / 10) % 10];
  ConvertCharsetEncoding(text.c_str(), from, to);
  const std::string word(EmbeddedResolve(from, (pick & 1) ? "Q" : "B", text.c_str()));
  Check(plat::MakeValidUtf8(word) == word);
  return 0;
}
