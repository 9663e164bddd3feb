// MIME messages: parsing received sources into parts (boundaries, nesting,
// the old "Encoding" header, hostile depth and width), writing built
// messages back, and a part's body between its transmitted form and bytes.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "mail/protocols/CMIMEMessage.h"
#include "mail/protocols/TextCodecs.h"
#include "util/threads/ThreadMemory.h"

namespace mimemessagetest {
namespace {

// Runs literal mail sources through the message class and compares the resulting tree of parts,
// their raw texts, stored contents and decoded bytes. Other tests go the opposite way, building
// messages from parts, text or a file and checking what is written. Parts are numbered from 1 and
// reached through their parent, which has to outlive the pointers it hands out. Decoded data
// arrives in memory blocks that the caller must dispose of, which the helper for reading bytes
// does. The later tests check how a part is chosen as the text to show or counted as an
// attachment.
std::string Txt(const CString& s) { return StdString(s); }

// Takes the block over: its bytes are copied out, then it is disposed of, so the handle must not
// be used after the call. The length comes from the block, which lets zero bytes through.
std::string Bytes(Handle h) {
  std::string bytes(*h, std::size_t(GetHandleSizeSafe(h)));
  DisposeHandleSafe(h);
  return bytes;
}

// The caller has to dispose of the block. For empty input there is nothing to copy and the block
// has size zero.
Handle Block(const std::string& bytes) {
  Handle h = NewHandleSafe(long(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

TEST(CMIMEMessage, ASimpleSourceKeepsItsBodyExactlyAndTheWholeSourceRaw) {
  // The body has an empty line of its own: the first one ends the header, later ones are content.
  const std::string source = "Subject: hi\r\nFrom: a@b.test\r\n\r\nline one\r\n\r\nline three\r\n";
  CMIMEMessage message(source.c_str());
  EXPECT_EQ(Txt(message.GetContent()), "line one\r\n\r\nline three\r\n");
  EXPECT_EQ(Txt(message.GetRawContent()), source);
  EXPECT_EQ(Txt(message.GetHeader().GetFieldValueOrEmpty("subject", false)), "hi");
  EXPECT_EQ(message.GetPartCount(), 0);

  CMIMEMessage headerOnly("Subject: no body\r\n");
  EXPECT_EQ(Txt(headerOnly.GetContent()), "") << "no empty line, no body";
  // The empty line that ends the header may be a bare LF, and the body's own line ends are left
  // alone.
  CMIMEMessage lfOnly("Subject: x\n\nbody\n");
  EXPECT_EQ(Txt(lfOnly.GetContent()), "body\n");
}

TEST(CMIMEMessage, PartsRunBetweenExactMarksAndLoseThePreambleAndEpilogue) {
  const std::string head = "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\npreamble\r\n--b\r\n";
  const std::string part1 = "Content-Type: text/plain\r\n\r\nfirst\r\n";
  const std::string part2 = "Content-Type: text/html\r\n\r\n<p>second</p>\r\n";
  struct Case {
    const char* name;
    std::string tail;
    std::string lastPart;
  } cases[] = {
      {"closed", "--b--\r\nepilogue\r\n", part2},
      {"never closed", "", part2},
  };
  for (Case& c : cases) {
    // An empty tail makes a source that simply stops after the last part, with no closing mark.
    // The other case adds the closing mark and an epilogue, and both must give the same two parts.
    const std::string source =
        head + part1 + "--b\r\n" + (c.tail.empty() ? c.lastPart : part2 + c.tail);
    CMIMEMessage message(source.c_str());
    ASSERT_EQ(message.GetPartCount(), 2) << c.name;
    // The line break before the next mark stays with the part, here and in the raw text.
    EXPECT_EQ(Txt(message.GetPart(1)->GetContent()), "first\r\n") << c.name;
    EXPECT_EQ(Txt(message.GetPart(1)->GetRawContent()), part1) << c.name;
    EXPECT_EQ(Txt(message.GetPart(2)->GetRawContent()), c.tail.empty() ? c.lastPart : part2) << c.name;
    // The message's own content is empty once it has parts, so the preamble and the epilogue are
    // not found there.
    EXPECT_EQ(Txt(message.GetContent()), "") << c.name;
  }
  // Marks are compared exactly, and only at a line's start.
  const std::string noMarks = "Content-Type: multipart/mixed; boundary=b\r\n\r\n --b\r\n--B\r\ntext\r\n";
  EXPECT_EQ(CMIMEMessage(noMarks.c_str()).GetPartCount(), 0);
}

TEST(CMIMEMessage, ANestedAlternativeHasItsOwnParts) {
  const std::string source =
      "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
      "--outer\r\n"
      "Content-Type: multipart/alternative; boundary=inner\r\n\r\n"
      "--inner\r\nContent-Type: text/plain\r\n\r\nplain\r\n"
      "--inner\r\nContent-Type: text/html\r\n\r\n<b>html</b>\r\n"
      "--inner--\r\n"
      "--outer\r\nContent-Type: application/pdf; name=\"r.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERg==\r\n"
      "--outer--\r\n";
  // The parts of the inner multipart belong to the first part and are not counted at the top, so
  // the outer count is 2 and not 4. The inner boundary is unquoted, the outer one quoted.
  CMIMEMessage message(source.c_str());
  ASSERT_EQ(message.GetPartCount(), 2);
  CMIMEMessage* alternative = message.GetPart(1);
  ASSERT_EQ(alternative->GetPartCount(), 2);
  EXPECT_EQ(Txt(alternative->GetPart(1)->GetContent()), "plain\r\n");
  EXPECT_EQ(Txt(alternative->GetPart(2)->GetContent()), "<b>html</b>\r\n");
  EXPECT_EQ(Bytes(message.GetPart(2)->GetContentDecoded()), "%PDF");
}

TEST(CMIMEMessage, TheEncodingHeaderCutsAPlainBodyIntoATextAndAUuencodedPart) {
  // The old header gives each section's length in lines: two of text, then three of uuencoded
  // data.
  const std::string source =
      "Subject: old\r\nEncoding: 2 TEXT, 3 UUENCODE\r\n\r\n"
      "Hello,\r\nhere it is.\r\n"
      "\r\n"
      "begin 644 my file.bin\r\n#86)C\r\n`\r\n"
      "end\r\n";
  CMIMEMessage message(source.c_str());
  // The old field is removed and the header becomes multipart/mixed, so later callers see an
  // ordinary message with parts.
  EXPECT_EQ(message.GetHeader().GetField("Encoding"), nullptr);
  EXPECT_TRUE(message.GetHeader().GetTypeMultiMixed());
  ASSERT_EQ(message.GetPartCount(), 2);
  CMIMEMessage* text = message.GetPart(1);
  EXPECT_EQ(Txt(text->GetHeader().GetContentType()), "text/plain");
  EXPECT_EQ(Txt(text->GetHeader().GetContentTransferEncoding()), "7bit");
  EXPECT_EQ(Txt(text->GetContent()), "Hello,\r\nhere it is.\r\n");
  CMIMEMessage* file = message.GetPart(2);
  // The part holds the blank separator plus the three counted lines: begin, the data and the lone
  // backquote. The end line lies past the count and is left out, and the decoding below works
  // without it.
  EXPECT_EQ(Txt(file->GetContent()), "\r\nbegin 644 my file.bin\r\n#86)C\r\n`\r\n");
  CString name;
  file->GetHeader().GetField("Content-Type")->GetValueParam(name, "name");
  // The name is what follows the mode on the begin line, blanks included.
  EXPECT_EQ(Txt(name), "my file.bin");
  EXPECT_EQ(Txt(file->GetHeader().GetContentTransferEncoding()), "x-uuencode");
  // Each character stands for its code less 32. The # gives the length, 35 - 32 = 3 bytes, and 8,
  // 6, ) and C give 24, 22, 9 and 35, four groups of six bits that join into 97, 98, 99, or abc.
  EXPECT_EQ(Bytes(file->GetContentDecoded()), "abc");

  // A count that is no positive number ends the list; what came before stays.
  CMIMEMessage cut("Encoding: 1 TEXT, x UUENCODE\r\n\r\none\r\ntwo\r\n");
  EXPECT_EQ(cut.GetPartCount(), 1);
}

TEST(CMIMEMessage, AMessageWithPartsIsWrittenAsMultipartBetweenBoundaryLines) {
  CMIMEMessage message;
  message.GetHeader().AddField("Subject", "two parts");
  for (const char* body : {"one", "two"}) {
    auto* part = new CMIMEMessage;
    part->GetHeader().SetContentType("text/plain");
    part->SetContent(body);
    // The message is given the bare pointer and the test never deletes the part.
    message.AddPart(part);
  }
  CString text;
  message.ToString(text);
  EXPECT_TRUE(message.GetHeader().GetTypeMultiMixed());
  // The test has set neither a type nor a boundary. The boundary is read after ToString so that it
  // can be compared with the one in the written text.
  const std::string b = Txt(message.GetHeader().GetBoundary());
  ASSERT_FALSE(b.empty());
  CString header;
  message.GetHeader().ToString(header);
  // Two line ends follow each part's content before the next mark. The parser leaves them with the
  // part, which is why "two" reads back below as "two" with both line ends.
  EXPECT_EQ(Txt(text), Txt(header) + "\r\n\r\n" + "--" + b + "\r\nContent-Type: text/plain\r\n\r\none\r\n\r\n" + "--" + b +
                           "\r\nContent-Type: text/plain\r\n\r\ntwo\r\n\r\n" + "--" + b + "--\r\n");
  // And it reads back as the two parts it was written from.
  CMIMEMessage again(text);
  ASSERT_EQ(again.GetPartCount(), 2);
  EXPECT_EQ(Txt(again.GetPart(2)->GetContent()), "two\r\n\r\n");
}

TEST(CMIMEMessage, SetContentMakesLineEndsCRLFByTheFirstOne) {
  // The first line end found decides which kind is replaced. When it is CRLF nothing changes, so
  // the later bare LF in the third row stays. When it is LF, the CRLF in the last row is not
  // doubled.
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\r\nb\nc", "a\r\nb\nc"},
      {"no end", "no end"},
      {"a\nb\r\nc", "a\r\nb\r\nc"},
  };
  for (const Case& c : cases) {
    CMIMEMessage message;
    message.SetContent(c.text);
    EXPECT_EQ(Txt(message.GetContent()), c.stored) << c.text;
  }
}

TEST(CMIMEMessage, DataIsEncodedAndDecodedByThePartsTransferEncoding) {
  std::string bytes;
  // The values wrap past 255 and give 100 different bytes. The first is zero, so any code that
  // stopped at a terminator would lose everything.
  for (int i = 0; i < 100; ++i) bytes += char(i * 7);
  CMIMEMessage base64;
  base64.GetHeader().SetContentTransferEncoding("base64");
  Handle block = Block(bytes);
  const std::string encoded = Txt(base64.EncodeData(block));
  // EncodeData leaves the block with its caller, who disposes of it here.
  DisposeHandleSafe(block);
  // 100 bytes make 34 groups of three, the last one padded, so 34 * 4 = 136 characters. A line
  // holds 72 of them, which leaves 64 for the second, and the one CRLF between them adds 2.
  // Nothing follows the last line.
  ASSERT_EQ(encoded.size(), 136u + 2u);
  EXPECT_EQ(encoded.find("\r\n"), 72u);
  EXPECT_EQ(encoded.substr(74).size(), 64u);
  EXPECT_EQ(Bytes(base64.DecodeData(encoded.c_str())), bytes);

  // In quoted-printable an = at the line's end joins the lines, and =00 is a real zero byte, so
  // that result is given its length of 10. The encoding's name is matched without its blanks or
  // case. Base64 skips blanks and line ends and carries on after a line, so TWFu and TQ== give Man
  // and M. With 8bit, =E9 is plain text.
  struct Case {
    const char* encoding;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"quoted-printable", "caf=E9 =\r\nend=00x", std::string("caf\xE9 end\0x", 10)},
      {" Base64 ", "TW Fu\r\nTQ==", "ManM"},
      {"x-uuencode", "begin 644 a\r\n#86)C\r\n`\r\nend\r\n", "abc"},
      {"8bit", "as =E9 is", "as =E9 is"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CMIMEMessage message;
    // For the row with no encoding the field is left out altogether, not set to an empty value.
    if (*c.encoding) message.GetHeader().SetContentTransferEncoding(c.encoding);
    EXPECT_EQ(Bytes(message.DecodeData(c.text.c_str())), c.bytes) << c.encoding;
  }
}

// Parts keep their text in the message's one copy of the source until asked
// for it: what they answer must not depend on the caller's source living
// on, on the order of the calls, or on the message being read again from
// its own raw content.
TEST(CMIMEMessage, PartsAnswerTheirTextAndDecodedBytesAfterTheSourceIsGone) {
  const std::string part1 = "Content-Transfer-Encoding: base64\r\n\r\nTWFu\r\nTWE=\r\n";
  const std::string part2 = "Content-Transfer-Encoding: quoted-printable\r\n\r\ncaf=E9=\r\n au lait\r\n";
  const std::string whole =
      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n" + part1 + "--b\r\n" + part2 + "--b--\r\n";
  // The source lives on the heap so that the reset after parsing really frees it; a part still
  // pointing into it would then read freed memory.
  auto source = std::make_unique<std::string>(whole);
  CMIMEMessage message(source->c_str());
  source.reset();
  ASSERT_EQ(message.GetPartCount(), 2);
  // The bytes are asked for before the text, so decoding has to work while the part's text still
  // lies in the message's copy. The two lines decode to Man and Ma.
  EXPECT_EQ(Bytes(message.GetPart(1)->GetContentDecoded()), "ManMa");
  EXPECT_EQ(Txt(message.GetPart(1)->GetContent()), "TWFu\r\nTWE=\r\n");
  EXPECT_EQ(Bytes(message.GetPart(1)->GetContentDecoded()), "ManMa") << "decoded again from the kept text";
  EXPECT_EQ(Txt(message.GetPart(2)->GetRawContent()), part2);
  EXPECT_EQ(Bytes(message.GetPart(2)->GetContentDecoded()), "caf\xE9 au lait\r\n");
  EXPECT_EQ(Txt(message.GetRawContent()), whole);

  // A changed content is what is decoded and written from then on.
  message.GetPart(1)->GetContent() = "TQ==";
  EXPECT_EQ(Bytes(message.GetPart(1)->GetContentDecoded()), "M");
  message.GetPart(2)->SetContent("plain\n");
  EXPECT_EQ(Txt(message.GetPart(2)->GetContent()), "plain\r\n");

  // Read again from its own raw content, the message is as it was first.
  message.DecodeSource(message.GetRawContent());
  // Reading again discards the changes made to the parts above: the first part's raw text is the
  // original one, not TQ==.
  ASSERT_EQ(message.GetPartCount(), 2);
  EXPECT_EQ(Txt(message.GetRawContent()), whole);
  EXPECT_EQ(Txt(message.GetPart(1)->GetRawContent()), part1);
  EXPECT_EQ(Bytes(message.GetPart(2)->GetContentDecoded()), "caf\xE9 au lait\r\n");
  CString written;
  message.GetPart(1)->ToString(written);
  // A message without parts is written as its header, an empty line and its content, with no line
  // end added after the content.
  EXPECT_EQ(Txt(written), "Content-Transfer-Encoding: base64\r\n\r\nTWFu\r\nTWE=\r\n");
}

TEST(CMIMEMessage, ATextPartReadsAsUtf8WithCRLineEndsAndIsWrittenInItsCharset) {
  CMIMEMessage latin("Content-Type: text/plain; charset=\"iso-8859-1\"\r\n\r\nCaf\xE9\r\n");
  // Byte E9 becomes the two UTF-8 bytes C3 A9, and the CRLF keeps just its CR.
  EXPECT_EQ(Txt(latin.GetContentDecodedString()), "Caf\xC3\xA9\r");

  CMIMEMessage unlabelled("Content-Type: text/plain\r\n\r\nbad \xFF byte\n");
  // FF cannot occur in UTF-8 and turns into the replacement character, bytes EF BF BD. The lone LF
  // at the end leaves nothing behind.
  EXPECT_EQ(Txt(unlabelled.GetContentDecodedString()), "bad \xEF\xBF\xBD byte") << "always valid UTF-8";

  CMIMEMessage out;
  // Both fields must be set before the text, as they decide how it is stored: C3 A9 becomes E9 in
  // the charset, then =E9 in quoted-printable.
  out.GetHeader().SetContentTypeAndCharset("text/plain", "iso-8859-1");
  out.GetHeader().SetContentTransferEncoding("quoted-printable");
  out.SetContentEncoded("Caf\xC3\xA9");
  EXPECT_EQ(Txt(out.GetContent()), "Caf=E9");
  EXPECT_EQ(Txt(out.GetContentDecodedString()), "Caf\xC3\xA9");
}

TEST(CMIMEMessage, OnlyTheFirstHtmlPartMovesToTheEnd) {
  CMIMEMessage message;
  // The HTML parts differ in their charset parameter, so the order afterwards shows which one has
  // moved.
  for (const char* type : {"text/html", "text/plain", "text/html; charset=utf-8", "image/gif"}) {
    auto* part = new CMIMEMessage;
    part->GetHeader().SetContentType(type);
    message.AddPart(part);
  }
  message.OrderPartsByContentType();
  const char* order[] = {"text/plain", "text/html; charset=utf-8", "image/gif", "text/html"};
  // The other three keep their order among themselves. Parts count from 1 and the array from 0.
  for (long i = 1; i <= 4; ++i) EXPECT_EQ(Txt(message.GetPart(i)->GetHeader().GetContentType()), order[i - 1]);
}

TEST(CMIMEMessage, HostileNestingAndWidthStopAtTheirBoundsAsPlainText) {
  // 40 levels, each a multipart holding the next.
  std::string nested = "Subject: deep\r\n";
  // No level is closed, so each one runs to the end of the source. The x after the number keeps
  // one boundary from being the beginning of another, as l1 would be of l10.
  for (int level = 0; level < 40; ++level)
    nested += "Content-Type: multipart/mixed; boundary=\"l" + std::to_string(level) + "x\"\r\n\r\n--l" +
              std::to_string(level) + "x\r\n";
  nested += "Content-Type: text/plain\r\n\r\nbottom\r\n";
  CMIMEMessage deep(nested.c_str());
  int depth = 0;
  CMIMEMessage* at = &deep;
  while (at->GetPartCount() > 0) {
    at = at->GetPart(1);
    ++depth;
  }
  // The bound must not exceed the 40 levels built above, or the walk ends before reaching it.
  EXPECT_EQ(depth, kMaxMIMEDepth);
  EXPECT_NE(Txt(at->GetContent()).find("bottom"), std::string::npos) << "the rest stays as text";

  std::string wide = "Content-Type: multipart/mixed; boundary=w\r\n\r\n";
  // Five parts more than the bound allows, each with an empty header.
  for (long i = 0; i < kMaxMIMEParts + 5; ++i) wide += "--w\r\n\r\nx\r\n";
  wide += "--w--\r\n";
  CMIMEMessage many(wide.c_str());
  EXPECT_EQ(many.GetPartCount(), kMaxMIMEParts);
  EXPECT_FALSE(Txt(many.GetContent()).empty()) << "the parts past the bound stay the body";
}

TEST(CMIMEMessage, AFileBecomesAnAttachmentPartOrKeepsTheHeaderItCameWith) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "attach";
  std::filesystem::create_directories(folder);
  const auto path = folder / "r.pdf";
  // The unnamed stream is closed at the end of this statement, so the file is complete before it
  // is read. The length of 7 carries the zero byte into the file.
  std::ofstream(path, std::ios::binary) << std::string("%PDF\0\x01\x02", 7);
  plat::FSSpec spec{};
  ASSERT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);

  CMIMEMessage made;
  // Without a given header the part makes its own, with the file's name and base64.
  made.MakeTypeAttachment(&spec, nullptr);
  CString name;
  made.GetHeader().GetField("Content-Type")->GetValueParam(name, "name");
  EXPECT_EQ(Txt(name), "r.pdf");
  EXPECT_EQ(Txt(made.GetHeader().GetContentTransferEncoding()), "base64");
  // 7 bytes make three groups and so 12 characters, too few for a line break.
  EXPECT_EQ(Txt(made.GetContent()), "JVBERgABAg==");
  EXPECT_EQ(Bytes(made.GetContentDecoded()), std::string("%PDF\0\x01\x02", 7));

  CMIMEMessage kept;
  // The given header needs no closing empty line. Its transfer encoding decides how the file's
  // bytes are stored, so they come out as quoted-printable below.
  kept.MakeTypeAttachment(&spec, "Content-Type: application/pdf\r\nContent-Transfer-Encoding: quoted-printable\r\n");
  EXPECT_EQ(Txt(kept.GetHeader().GetContentType()), "application/pdf");
  EXPECT_EQ(Txt(kept.GetContent()), "%PDF=00=01=02");
}

// The sources the selection cases read.
const char kAlternative[] =
    "Content-Type: multipart/alternative; boundary=\"a\"\r\n\r\n"
    "--a\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 7bit\r\n\r\nplain\r\n"
    "--a\r\nContent-Type: text/html\r\n\r\n<p>html</p>\r\n"
    "--a\r\nContent-Type: image/gif\r\n\r\nGIF\r\n"
    "--a--\r\n";
// The three plain texts are ordered so that each rule picks a different one: by type alone the
// first, without a name the second, by preferred encoding the third.
const char kMixed[] =
    "Content-Type: multipart/mixed; boundary=\"m\"\r\n\r\n"
    "--m\r\nContent-Type: text/plain; name=\"notes.txt\"\r\n\r\nnamed\r\n"
    "--m\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 8bit\r\n\r\nunnamed 8bit\r\n"
    "--m\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\nqp=20text\r\n"
    "--m\r\nContent-Type: image/gif\r\n\r\nGIF\r\n"
    "--m--\r\n";

TEST(CMIMEMessage, TheTextIsTheFirstUnnamedPlainPartByEncodingAndAnAlternativeGivesItsHtml) {
  CMIMEMessage alternative(kAlternative);
  ASSERT_NE(alternative.GetBestPlainTextContent(), nullptr);
  EXPECT_EQ(Txt(alternative.GetBestPlainTextContent()->GetContent()), "plain\r\n");
  ASSERT_NE(alternative.GetAlternativePartByType("text/html"), nullptr);
  EXPECT_EQ(Txt(alternative.GetAlternativePartByType("text/html")->GetContent()), "<p>html</p>\r\n");

  CMIMEMessage mixed(kMixed);
  EXPECT_EQ(mixed.GetAlternativePartByType("text/plain"), nullptr) << "only in an alternative";
  EXPECT_EQ(mixed.GetPartByType("text/plain"), mixed.GetPart(1)) << "any direct part, named or not";
  EXPECT_EQ(mixed.GetContentByType("text/plain", nullptr), mixed.GetPart(2)) << "a named part is no content";
  EXPECT_EQ(mixed.GetBestPlainTextContent(), mixed.GetPart(3)) << "quoted-printable is asked for first";
  EXPECT_EQ(mixed.GetContentByType("text/html", nullptr), nullptr);

  CMIMEMessage single("Content-Type: text/html\r\n\r\n<p>x</p>\r\n");
  // The answer is the message itself, even though its type is HTML, so the caller must not delete
  // it separately from the message.
  EXPECT_EQ(single.GetBestPlainTextContent(), &single) << "a single part is its own text";
}

TEST(CMIMEMessage, AttachmentsAreTheTypesTheTestsListInTheirOrder) {
  // The disposition is matched without regard to case. A GIF counts as an attachment inside an
  // alternative but not outside, while a JPEG counts outside too. A name turns plain text into an
  // attachment, and a part with no type at all is one as well.
  struct Case {
    const char* header;
    bool inAlternative;
    bool attachment;
  } cases[] = {
      {"Content-Type: text/plain\r\nContent-Disposition: ATTACHMENT; filename=a.txt", false, true},
      {"Content-Type: message/rfc822", false, true},
      {"Content-Type: message/delivery-status", false, true},
      {"Content-Type: application/pdf", false, true},
      {"Content-Type: image/gif", true, true},
      {"Content-Type: image/gif", false, false},
      {"Content-Type: text/html", true, false},
      {"Content-Type: text/plain; name=\"notes.txt\"", false, true},
      {"Content-Type: image/jpeg", false, true},
      {"Content-Type: text/plain\r\nContent-Disposition: inline", false, false},
      {"Subject: no type", true, true},
  };
  for (const Case& c : cases) {
    CMIMEMessage part((std::string(c.header) + "\r\n\r\nbody\r\n").c_str());
    EXPECT_EQ(bool(part.IsAttachmentType(c.inAlternative)), c.attachment) << c.header << " " << c.inAlternative;
  }
}

TEST(CMIMEMessage, ADeliveryReportReadsAsItsExplanationThenTheReturnedMessagesFieldsAndText) {
  // The first part has an empty header and holds the explanation. The last part is a complete
  // message with a header of its own.
  const std::string report =
      "Content-Type: multipart/report; report-type=delivery-status; boundary=\"r\"\r\n\r\n"
      "--r\r\n\r\nYour message could not be delivered.\r\n"
      "--r\r\nContent-Type: message/delivery-status\r\n\r\nStatus: 5.1.1\r\n"
      "--r\r\nContent-Type: message/rfc822\r\n\r\n"
      "From: sales@office.test\r\nTo: nobody@shop.test\r\nSubject: Quote 12\r\nX-Other: x\r\n\r\nThe quote.\r\n"
      "--r--\r\n";
  CMIMEMessage message(report.c_str());
  // The status part and X-Other are left out; From, To and Subject are kept. The explanation ends
  // with its own CR, then three more separate it from the returned message.
  EXPECT_EQ(Txt(message.GetWorstTextContent()),
            "Your message could not be delivered.\r\r\r\rFrom: sales@office.test\rTo: nobody@shop.test\r"
            "Subject: Quote 12\r\rThe quote.\r");
  CMIMEMessage plain("Subject: s\r\n\r\nbody\r\n");
  EXPECT_EQ(Txt(plain.GetWorstTextContent()), "Subject: s\r\rbody\r") << "anything else is its whole source";
}

}  // namespace
}  // namespace mimemessagetest
