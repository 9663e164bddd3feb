// Arbitrary bytes as a received header: parsed, then every field's
// parameters, the content getters and the date read, and the header
// written back. No crash, no read past the text, every field reachable by
// its index.

#include <cstddef>
#include <cstdint>
#include <string>

#include "mail/protocols/CMIMEHeader.h"

namespace {

const char* const kParams[] = {"boundary", "charset", "name", "filename", "", "x-mac-type"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // A header arrives as a C string.
  text = text.substr(0, text.find('\0'));
  CMIMEHeader header(text.c_str());
  for (long i = 1; i <= header.GetFieldCount(); ++i) {
    CMIMEField* field = header.GetField(i);
    for (const char* param : kParams) {
      CString value;
      field->GetValueParam(value, param);
    }
    header.GetFieldValueOrEmpty(field->GetName(), true);
  }
  header.GetContentType();
  header.GetContentTransferEncoding();
  header.GetContentCharset();
  header.GetTypeMulti();
  header.GetTypeMultiReport();
  header.GetTypeMultiRelated();
  header.GetTypeMultiMixed();
  header.GetTypeMultiAlternative();
  LongDateTime when = 0;
  header.GetFieldDate(&when);

  CString again;
  header.ToString(again);
  return 0;
}
