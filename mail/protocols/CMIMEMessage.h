#pragma once
// A MIME message or one part of it: its header, its body as transmitted
// (still transfer-encoded), the source it was parsed from and, for a
// multipart, its sub-parts. Parses received sources (with the old
// "Encoding" header that cuts a plain body into text and uuencoded
// pieces), writes a built message back to text, and moves a part's body
// between its transmitted form and plain bytes.
//
// Received sources come from anyone: parts nest at most kMaxMIMEDepth deep
// and a message holds at most kMaxMIMEParts parts in all; text past either
// bound stays the plain body of the part that holds it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/CObject.h"
#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "mail/protocols/CMIMEHeader.h"
#include "mail/records/CEMail.h"
#include "platform/files/Files.h"

constexpr int kMaxMIMEDepth = 32;
constexpr long kMaxMIMEParts = 10000;

class CMIMEMessage : public CObject {
 public:
  CMIMEMessage();
  // A copy of the header; the content as given.
  CMIMEMessage(CMIMEHeader* header, const char* content);
  explicit CMIMEMessage(const char* source);
  ~CMIMEMessage() override;

  CMIMEHeader& GetHeader() { return header; }
  CString& GetContent();
  CString& GetRawContent();
  long GetPartCount() const { return long(parts.size()); }
  // 1-based; null outside.
  CMIMEMessage* GetPart(long index);
  // The message owns the part from here on.
  void AddPart(CMIMEMessage* part);

  // The first line end decides: a lone LF or a lone CR makes every one of
  // its kind CR LF; CR LF, or none, keeps the text as it is.
  void SetContent(const char* text);
  void DecodeSource(const char* source);
  void DecodeEncodingParts(const char* body, const char* encoding);
  void ToString(CString& text);
  // The first part of type text/html goes last, as an alternative's
  // richest form does.
  void OrderPartsByContentType();

  // The block's bytes under this part's transfer encoding.
  CString EncodeData(char** data);
  // A new block of exactly the decoded bytes; the caller owns it.
  Handle DecodeData(const char* text);
  Handle DecodeData(const char* text, long length);
  Handle GetContentDecoded();
  // The decoded text with every LF removed (CR line ends), converted from
  // the part's charset to UTF-8.
  CString GetContentDecodedString();
  // UTF-8 text converted to the part's charset, encoded and stored.
  void SetContentEncoded(const char* text);
  // A part built from a file: `headers` (when given) is kept as its header;
  // otherwise the attachment fields are made from the file's name, type and
  // creator. The data is read whole and stored encoded.
  void MakeTypeAttachment(const plat::FSSpec* file, const char* headers);

  // Content selection: which part is the text, which the HTML, which are
  // attachments. They only read the tree.
  // The first direct part of the type; null when none.
  CMIMEMessage* GetPartByType(const char* type);
  // The same, only in a multipart/alternative with a boundary.
  CMIMEMessage* GetAlternativePartByType(const char* type);
  // Depth first, the first part of the type (and transfer encoding, when
  // one is given) that has no name: a named part is an attachment.
  CMIMEMessage* GetContentByType(const char* type, const char* encoding);
  CMIMEMessage* GetBestPlainTextContent();
  // Text of last resort, for delivery reports: the report's readable part,
  // then the returned message's main fields and text; CR line ends.
  CString GetWorstTextContent();
  unsigned char IsAttachmentType(unsigned char inAlternative);
  // The attachment numbered `index` (from 1, depth first) as a new
  // attachment record whose decoded data waits to be written into `folder`;
  // null when there are fewer. The caller owns it.
  CEMailAttachment* SaveAttachmentFile(long index, long* counter, plat::FSSpec* folder, unsigned char inAlternative);
  CEMailAttachment* SaveAttachmentFile(long index, plat::FSSpec* folder);
  // This part as such a record. Its name comes from any sender: decoded,
  // made safe and cut, so the file can only ever be made inside the folder
  // (which is created when missing).
  CEMailAttachment* SavePartAsFile(plat::FSSpec* folder);

 private:
  struct Budget {
    long partsLeft = kMaxMIMEParts;
  };
  // `source` lies within `owner`, which the parts share until their raw
  // content is asked for.
  CMIMEMessage(const char* source, long length, int depth, Budget* budget,
               const std::shared_ptr<const std::string>& owner);
  void Parse(const char* source, long length, const std::shared_ptr<const std::string>& owner);
  void DecodeText(std::string_view text, const std::shared_ptr<const std::string>& owner);
  void SplitParts(std::string_view source, std::size_t bodyStart, const std::shared_ptr<const std::string>& owner);
  bool CanNest() const { return depth < kMaxMIMEDepth && budget && budget->partsLeft > 0; }

  CMIMEHeader header;
  CString content;
  CString rawContent;
  // Until asked for, the raw content and the content are these pieces of
  // the source, which the parts of one message share.
  std::shared_ptr<const std::string> pieceOwner;
  std::string_view rawText;
  std::string_view contentText;
  bool rawPending = false;
  bool contentPending = false;
  std::vector<std::unique_ptr<CMIMEMessage>> parts;
  int depth = 0;
  Budget* budget = nullptr;
};

// Appends CR and "name: value" when the message's header has the field.
void AppendEMailField(CString& text, CMIMEMessage& message, const char* name);
