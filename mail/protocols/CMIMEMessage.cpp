#include "mail/protocols/CMIMEMessage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "mail/protocols/TextCodecs.h"
#include "platform/text/Utf8.h"
#include "util/files/FileCopy.h"
#include "util/files/FileNames.h"
#include "util/find/MatchTests.h"
#include "util/text/TextSearch.h"
#include "util/text/TrimText.h"
#include "util/threads/ThreadMemory.h"

// Shared with no other file: a unity build puts several files in one unit.
namespace mime_text {

constexpr std::size_t kBase64LineLength = 72;

// One line of a source: where it starts, where its text ends and where the
// next line starts (after its CR LF, lone CR or lone LF).
struct Line {
  std::size_t start;
  std::size_t end;
  std::size_t next;
};

Line LineAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  std::size_t next = end;
  if (next < text.size()) {
    if (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n')
      next += 2;
    else
      ++next;
  }
  return {at, end, next};
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(std::string_view text) {
  std::size_t from = 0, to = text.size();
  while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
  return std::string(text.substr(from, to - from));
}

// The words of `text`, split at runs of white space.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    std::size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string BlockBytes(Handle h) {
  if (!h) return std::string();
  return std::string(*h, std::size_t(GetHandleSizeSafe(h)));
}

Handle NewBlock(std::string_view bytes) {
  Handle h = NewHandleSafe(long(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Disposes of a block when its scope ends, also when a failure passes.
class BlockHolder {
 public:
  explicit BlockHolder(Handle h) : block(h) {}
  ~BlockHolder() { DisposeHandleSafe(block); }
  BlockHolder(const BlockHolder&) = delete;
  BlockHolder& operator=(const BlockHolder&) = delete;
  Handle get() const { return block; }
  void release() { block = nullptr; }

 private:
  Handle block;
};

}  // namespace mime_text

CMIMEMessage::CMIMEMessage() = default;

CMIMEMessage::CMIMEMessage(CMIMEHeader* from, const char* text) : content(text ? text : "") {
  if (from) header.CopyFromHeader(*from);
}

CMIMEMessage::CMIMEMessage(const char* source) {
  // The one copy of the source: every part's raw content is a piece of it.
  const auto text = std::make_shared<const std::string>(source ? source : "");
  Budget all;
  budget = &all;
  try {
    Parse(text->data(), long(text->size()), text);
  } catch (...) {
    budget = nullptr;
    throw;
  }
  budget = nullptr;
}

CMIMEMessage::CMIMEMessage(const char* source, long length, int level, Budget* shared,
                           const std::shared_ptr<const std::string>& owner)
    : depth(level), budget(shared) {
  Parse(source, length, owner);
  budget = nullptr;
}

CMIMEMessage::~CMIMEMessage() = default;

void CMIMEMessage::Parse(const char* source, long length, const std::shared_ptr<const std::string>& owner) {
  // The source reads as a C string: it ends at the first zero byte. A part
  // is read in place, within its parent's text, so nothing is copied.
  const std::string_view text(source, source && length > 0 ? strnlen(source, std::size_t(length)) : 0);
  header.DecodeSource(text.data(), long(text.size()));
  DecodeText(text, owner);
}

CMIMEMessage* CMIMEMessage::GetPart(long index) {
  if (index < 1 || index > GetPartCount()) return nullptr;
  return parts[std::size_t(index - 1)].get();
}

void CMIMEMessage::AddPart(CMIMEMessage* part) {
  if (part) parts.emplace_back(part);
}

void CMIMEMessage::SetContent(const char* text) {
  contentPending = false;
  const std::string_view in = text ? text : "";
  const std::size_t first = in.find_first_of("\r\n");
  if (first == std::string_view::npos || (in[first] == '\r' && first + 1 < in.size() && in[first + 1] == '\n')) {
    content.SetStr(in.data(), long(in.size()));
    return;
  }
  const char lone = in[first];
  std::string out;
  out.reserve(in.size() + in.size() / 16);
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Only the kind of line end the first one was is made CR LF; the other
    // half of a pair already present is kept as it is.
    if (in[i] == lone) {
      if (lone == '\n' && !out.empty() && out.back() == '\r') {
        out += '\n';
        continue;
      }
      if (lone == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
        out += "\r\n";
        ++i;
        continue;
      }
      out += "\r\n";
    } else {
      out += in[i];
    }
  }
  content.SetStr(out.data(), long(out.size()));
}

void CMIMEMessage::DecodeSource(const char* source) {
  // A copy: the source may be this message's own raw content, replaced here.
  const auto text = std::make_shared<const std::string>(source ? source : "");
  DecodeText(*text, text);
}

CString& CMIMEMessage::GetRawContent() {
  if (rawPending) {
    rawContent.SetStr(rawText.data(), long(rawText.size()));
    rawPending = false;
    if (!contentPending) pieceOwner.reset();
  }
  return rawContent;
}

CString& CMIMEMessage::GetContent() {
  if (contentPending) {
    content.SetStr(contentText.data(), long(contentText.size()));
    contentPending = false;
    if (!rawPending) pieceOwner.reset();
  }
  return content;
}

void CMIMEMessage::DecodeText(std::string_view text, const std::shared_ptr<const std::string>& owner) {
  // The raw content and the content are made when asked for: most callers
  // never want the first, the second is often only decoded, and a copy of
  // every part's source would double the memory a message takes.
  rawContent = "";
  content = "";
  contentPending = false;
  pieceOwner = owner;
  rawText = text;
  rawPending = true;
  parts.clear();
  Budget local;
  Budget* saved = budget;
  if (!budget) budget = &local;

  // Where the header ends: after the first empty line.
  std::size_t bodyStart = std::string::npos;
  for (std::size_t at = 0; at < text.size();) {
    const mime_text::Line line = mime_text::LineAt(text, at);
    if (line.end == line.start) {
      bodyStart = line.next;
      break;
    }
    at = line.next;
  }
  try {
    const std::string boundary = StdString(header.GetBoundary());
    if (!boundary.empty() && CanNest()) {
      SplitParts(text, bodyStart == std::string::npos ? text.size() : bodyStart, owner);
    } else if (bodyStart != std::string::npos) {
      const std::string_view body = text.substr(bodyStart);
      if (CMIMEField* encoding = header.GetField("Encoding")) {
        const std::string items = StdString(encoding->GetValue());
        header.RemoveField(encoding);
        DecodeEncodingParts(std::string(body).c_str(), items.c_str());
      } else {
        contentText = body;
        contentPending = true;
      }
    }
  } catch (...) {
    budget = saved;
    throw;
  }
  budget = saved;
}

void CMIMEMessage::SplitParts(std::string_view text, std::size_t bodyStart,
                              const std::shared_ptr<const std::string>& owner) {
  const std::string start = "--" + StdString(header.GetBoundary());
  const std::string end = start + "--";
  // The first mark line; the preamble before it is dropped.
  std::size_t at = bodyStart;
  bool found = false;
  while (at < text.size()) {
    const mime_text::Line line = mime_text::LineAt(text, at);
    at = line.next;
    if (mime_text::StartsWith(text.substr(line.start, line.end - line.start), start)) {
      found = true;
      if (mime_text::StartsWith(text.substr(line.start, line.end - line.start), end)) return;
      break;
    }
  }
  if (!found) return;
  auto addPart = [&](std::size_t from, std::size_t to) -> bool {
    if (!CanNest()) {
      // Past the bounds the rest stays this part's own body.
      contentText = text.substr(from);
      contentPending = true;
      return false;
    }
    --budget->partsLeft;
    parts.emplace_back(new CMIMEMessage(text.data() + from, long(to - from), depth + 1, budget, owner));
    return true;
  };
  std::size_t partStart = at;
  while (at < text.size()) {
    const mime_text::Line line = mime_text::LineAt(text, at);
    const std::string_view body = text.substr(line.start, line.end - line.start);
    if (mime_text::StartsWith(body, start)) {
      if (!addPart(partStart, line.start)) return;
      if (mime_text::StartsWith(body, end)) return;  // the epilogue is dropped
      partStart = line.next;
    }
    at = line.next;
  }
  // No end mark: what follows the last mark is a last part, unless it
  // starts with a line end.
  if (partStart < text.size() && text[partStart] != '\r' && text[partStart] != '\n') addPart(partStart, text.size());
}

void CMIMEMessage::DecodeEncodingParts(const char* bodyText, const char* encoding) {
  const std::string body = bodyText ? bodyText : "";
  const std::string list = encoding ? encoding : "";
  std::size_t at = 0;  // where the next item's lines start
  bool first = true;
  std::size_t from = 0;
  while (from <= list.size()) {
    std::size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    const std::string item = mime_text::Trimmed(std::string_view(list).substr(from, comma - from));
    from = comma + 1;
    const std::vector<std::string_view> words = mime_text::Words(item);
    if (words.empty()) break;
    const std::string countText(words[0]);
    char* endOfNumber = nullptr;
    const long count = std::strtol(countText.c_str(), &endOfNumber, 10);
    if (count < 1 || *endOfNumber != '\0') break;
    const std::string type = words.size() > 1 ? mime_text::Lower(std::string(words[1])) : std::string();
    // The lines of this item: `count` of them, one more for the empty line
    // that separates a later item from the one before.
    const long lines = first ? count : count + 1;
    first = false;
    const std::size_t pieceStart = at;
    for (long i = 0; i < lines && at < body.size(); ++i) at = mime_text::LineAt(body, at).next;
    const std::string piece = body.substr(pieceStart, at - pieceStart);
    if (type == "text" || type == "uuencode") {
      if (!CanNest()) {
        GetContent() += piece.c_str();
        continue;
      }
      --budget->partsLeft;
      auto part = std::make_unique<CMIMEMessage>();
      part->depth = depth + 1;
      if (type == "text") {
        part->header.SetField("Content-Type", "text/plain");
        part->header.SetField("Content-Transfer-Encoding", "7bit");
      } else {
        // Named by its "begin" line: the third word on.
        std::string name;
        for (std::size_t p = 0; p < piece.size();) {
          const mime_text::Line line = mime_text::LineAt(piece, p);
          const std::string_view text = std::string_view(piece).substr(line.start, line.end - line.start);
          const std::vector<std::string_view> lineWords = mime_text::Words(text);
          if (!lineWords.empty()) {
            if (lineWords.size() > 2) name = mime_text::Trimmed(text.substr(std::size_t(lineWords[2].data() - text.data())));
            break;
          }
          p = line.next;
        }
        part->header.MakeTypeAttachment(name.c_str(), "x-uuencode", 0, 0);
      }
      part->SetContent(piece.c_str());
      parts.push_back(std::move(part));
    } else {
      GetContent() += piece.c_str();
    }
    if (comma == list.size()) break;
  }
  header.MakeTypeMulti("multipart/mixed");
}

void CMIMEMessage::ToString(CString& text) {
  if (!parts.empty()) {
    if (!header.GetTypeMulti()) {
      header.MakeTypeMulti("multipart/mixed");
    } else if (header.GetBoundary().IsEmpty()) {
      // A multipart type without a boundary keeps its type and gets one.
      const std::string type = StdString(header.GetContentType());
      header.MakeTypeMulti(type.substr(0, type.find(';')).c_str());
    }
  }
  header.ToString(text);
  text += "\r\n\r\n";
  text += GetContent();
  if (parts.empty()) return;
  const CString boundary = header.GetBoundary();
  for (auto& part : parts) {
    text += "--";
    text += boundary;
    text += "\r\n";
    CString written;
    part->ToString(written);
    text += written;
    text += "\r\n\r\n";
  }
  text += "--";
  text += boundary;
  text += "--\r\n";
}

void CMIMEMessage::OrderPartsByContentType() {
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    if (!(*it)->header.IsContentType("text/html")) continue;
    std::unique_ptr<CMIMEMessage> html = std::move(*it);
    parts.erase(it);
    parts.push_back(std::move(html));
    return;
  }
}

CString CMIMEMessage::EncodeData(char** data) {
  const std::string bytes = mime_text::BlockBytes(data);
  if (bytes.empty()) return CString();
  const std::string encoding = mime_text::Lower(StdString(TrimString(header.GetContentTransferEncoding())));
  if (encoding == "quoted-printable") return QuotedEncode(data);
  if (encoding == "base64") {
    mime_text::BlockHolder encoded(Base64::encode(data));
    std::string text = mime_text::BlockBytes(encoded.get());
    text = text.substr(0, text.find('\0'));
    std::string lines;
    lines.reserve(text.size() + text.size() / mime_text::kBase64LineLength * 2 + 2);
    for (std::size_t at = 0; at < text.size(); at += mime_text::kBase64LineLength) {
      if (at > 0) lines += "\r\n";
      lines.append(text, at, mime_text::kBase64LineLength);
    }
    return CString(lines.data(), long(lines.size()));
  }
  return CString(bytes.data(), long(bytes.size()));
}

Handle CMIMEMessage::DecodeData(const char* text) { return DecodeData(text, text ? long(std::strlen(text)) : 0); }

Handle CMIMEMessage::DecodeData(const char* text, long length) {
  if (!text || length <= 0) return NewHandleSafe(0);
  const std::string encoding = mime_text::Lower(StdString(TrimString(header.GetContentTransferEncoding())));
  if (encoding == "x-uuencode") return uudecode(text, length);
  if (encoding == "quoted-printable") return QuotedDecode(text, length);
  if (encoding == "base64") return Base64DecodeBody(text, length);
  return mime_text::NewBlock(std::string_view(text, std::size_t(length)));
}

Handle CMIMEMessage::GetContentDecoded() {
  // A body still in the source is decoded from there, never copied first.
  if (contentPending) return DecodeData(contentText.data(), long(contentText.size()));
  return DecodeData(content, content.length());
}

CString CMIMEMessage::GetContentDecodedString() {
  mime_text::BlockHolder decoded(GetContentDecoded());
  std::string text = mime_text::BlockBytes(decoded.get());
  std::erase(text, '\n');
  text = text.substr(0, text.find('\0'));
  const CString charset = header.GetContentCharset();
  if (!charset.IsEmpty()) {
    const CString converted = ConvertCharsetEncoding(text.c_str(), charset, "");
    text = StdString(converted);
  }
  // Text that no charset made UTF-8 is made so here.
  const std::string valid = plat::MakeValidUtf8(text);
  return CString(valid.data(), long(valid.size()));
}

void CMIMEMessage::SetContentEncoded(const char* text) {
  std::string bytes = text ? text : "";
  const CString charset = header.GetContentCharset();
  if (!charset.IsEmpty()) bytes = StdString(ConvertCharsetEncoding(bytes.c_str(), "", charset));
  mime_text::BlockHolder block(mime_text::NewBlock(bytes));
  Handle h = block.get();
  const CString encoded = EncodeData(h);
  SetContent(encoded);
}

void CMIMEMessage::MakeTypeAttachment(const plat::FSSpec* file, const char* headers) {
  if (!file) return;
  if (headers && *headers) header.DecodeSource(headers);
  if (!header.GetField("Content-Type")) {
    plat::FInfo info{};
    if (plat::FSpGetFInfo(*file, &info) != plat::noErr) info = plat::FInfo{};
    const std::string name(plat::PStringView(file->name));
    header.MakeTypeAttachment(name.c_str(), "base64", info.fdCreator, info.fdType);
  }
  mime_text::BlockHolder data(ReadFile(*file));
  Handle h = data.get();
  const CString encoded = EncodeData(h);
  SetContent(encoded);
}

// ---------------------------------------------------------------------------
// Content selection

CMIMEMessage* CMIMEMessage::GetPartByType(const char* type) {
  for (auto& part : parts)
    if (part->header.IsContentType(type)) return part.get();
  return nullptr;
}

CMIMEMessage* CMIMEMessage::GetAlternativePartByType(const char* type) {
  if (!header.GetTypeMultiAlternative() || header.GetBoundary().IsEmpty()) return nullptr;
  return GetPartByType(type);
}

CMIMEMessage* CMIMEMessage::GetContentByType(const char* type, const char* encoding) {
  if (header.IsContentType(type)) {
    const bool encodingMatches =
        !encoding ||
        CompareCStrings(TrimString(header.GetContentTransferEncoding()), encoding, true) == 0;
    CString name;
    if (CMIMEField* field = header.GetField("Content-Type")) field->GetValueParam(name, "name");
    if (encodingMatches && name.IsEmpty()) return this;
  }
  for (auto& part : parts)
    if (CMIMEMessage* found = part->GetContentByType(type, encoding)) return found;
  return nullptr;
}

CMIMEMessage* CMIMEMessage::GetBestPlainTextContent() {
  if (!header.GetTypeMulti()) return this;
  for (const char* encoding : {"quoted-printable", "8bit", "7bit"})
    if (CMIMEMessage* found = GetContentByType("text/plain", encoding)) return found;
  return GetContentByType("text/plain", nullptr);
}

void AppendEMailField(CString& text, CMIMEMessage& message, const char* name) {
  CMIMEField* field = message.GetHeader().GetField(name);
  if (!field) return;
  text += "\r";
  text += name;
  text += ": ";
  text += field->GetValue();
}

CString CMIMEMessage::GetWorstTextContent() {
  CString text;
  if (!header.GetTypeMultiReport()) {
    text = GetRawContent();
  } else {
    for (auto& part : parts)
      if (!part->header.GetField("Content-Type")) {
        text = part->GetContent();
        break;
      }
    for (auto& part : parts) {
      if (!part->header.IsContentType("message/rfc822")) continue;
      CMIMEMessage returned(part->GetContent());
      if (CMIMEMessage* body = returned.GetBestPlainTextContent()) {
        if (!text.IsEmpty()) text += "\r\r";
        for (const char* name : {"From", "To", "Cc", "Date", "Subject"}) AppendEMailField(text, returned, name);
        text += "\r\r";
        text += body->GetContent();
      }
      break;
    }
  }
  text.ConvertToMacLineEnds();
  return text;
}

unsigned char CMIMEMessage::IsAttachmentType(unsigned char inAlternative) {
  if (CMIMEField* disposition = header.GetField("Content-Disposition"))
    if (StringOffset("attachment", disposition->GetValue(), true) >= 0) return true;
  if (header.IsContentType("message/rfc822") || header.IsContentType("message/delivery-status") ||
      header.IsContentType("application/"))
    return true;
  if (inAlternative && !header.IsContentType("text/plain") && !header.IsContentType("text/html")) return true;
  CString name;
  if (CMIMEField* type = header.GetField("Content-Type")) type->GetValueParam(name, "name");
  if (!name.IsEmpty()) return true;
  return header.IsContentType("image/jpeg");
}

// ---------------------------------------------------------------------------
// Attachments

CEMailAttachment* CMIMEMessage::SaveAttachmentFile(long index, plat::FSSpec* folder) {
  long counter = 0;
  return SaveAttachmentFile(index, &counter, folder, false);
}

CEMailAttachment* CMIMEMessage::SaveAttachmentFile(long index, long* counter, plat::FSSpec* folder,
                                                   unsigned char inAlternative) {
  if (!header.GetTypeMulti()) {
    if (!IsAttachmentType(inAlternative)) return nullptr;
    if (++*counter == index) return SavePartAsFile(folder);
    return nullptr;
  }
  const unsigned char alternative = header.GetTypeMultiAlternative();
  for (auto& part : parts)
    if (CEMailAttachment* found = part->SaveAttachmentFile(index, counter, folder, alternative)) return found;
  return nullptr;
}

CEMailAttachment* CMIMEMessage::SavePartAsFile(plat::FSSpec* folder) {
  CString name;
  OSType creator = 0, type = 0;
  if (CMIMEField* contentType = header.GetField("Content-Type")) {
    contentType->GetValueParam(name, "name");
    CString hex;
    contentType->GetValueParam(hex, "x-mac-creator");
    creator = OSType(std::strtoul(hex, nullptr, 16));
    contentType->GetValueParam(hex, "x-mac-type");
    type = OSType(std::strtoul(hex, nullptr, 16));
  }
  if (name.IsEmpty())
    if (CMIMEField* disposition = header.GetField("Content-Disposition")) disposition->GetValueParam(name, "filename");
  std::string safe = name.IsEmpty() ? (header.IsContentType("image/jpeg") ? "image.jpg" : "attachment.txt")
                                    : StdString(EmbeddedEncodingDecode(name));
  // Cut first, keeping the extension: making it safe never lengthens it,
  // but cuts a longer one at 255 bytes, extension and all.
  safe.reserve(safe.size() + 1);
  CheckMaxFileNameLen(safe.data());
  safe.resize(std::strlen(safe.c_str()));
  MakeSafeFileName(safe.data());
  safe.resize(std::strlen(safe.c_str()));
  // A name that came out empty ("=?x?Q??=") still needs one.
  if (safe.empty()) safe = "attachment.txt";

  plat::FSSpec file{};
  plat::CatInfo info;
  plat::SInt32 folderID = 0;
  if (plat::GetCatInfo(*folder, &info) == plat::noErr && info.isFolder)
    folderID = info.dirID;
  else
    FailOSErr(plat::FSpDirCreate(*folder, &folderID));
  file.vRefNum = folder->vRefNum;
  file.parID = folderID;
  plat::SetPString(file.name, safe);
  MakeUniqueFileName(&file);

  mime_text::BlockHolder data(GetContentDecoded());
  auto attachment = std::make_unique<CEMailAttachment>();
  attachment->SetOriginalName(safe.c_str());
  CString headerText;
  header.ToString(headerText);
  attachment->SetHeaders(headerText);
  Handle bytes = data.get();
  attachment->SetTempFileData(&file, bytes, creator, type);
  data.release();
  return attachment.release();
}
