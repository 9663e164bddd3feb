#pragma once
// The mail fixtures of tests/fixtures/mail, read by our MIME message and
// judged against Python's standard email package (read_mail.py there):
// every leaf part's type and decoded bytes, the plain text, the
// alternative's HTML and the attachments written into a folder.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mail/protocols/CMIMEMessage.h"
#include "util/threads/ThreadMemory.h"

namespace mailtest {

namespace fs = std::filesystem;

inline const std::vector<std::string>& MailFixtures() {
  static const std::vector<std::string> names = {
      "plain.eml",          "alternative.eml",  "mixed-related.eml", "html-only.eml",
      "uuencode.eml",       "delivery-report.eml", "attachment-in-alternative.eml",
  };
  return names;
}

inline fs::path MailFixture(const std::string& name) {
  return fs::path(VQ_SOURCE_DIR) / "tests" / "fixtures" / "mail" / name;
}

inline std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Python's reading of the fixture, made in `folder`.
inline nlohmann::json PythonReading(const std::string& name, const fs::path& folder) {
  const fs::path out = folder / (name + ".json");
  const std::string command = "/usr/bin/python3 '" + MailFixture("read_mail.py").string() + "' '" +
                              MailFixture(name).string() + "' '" + out.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out);
  return nlohmann::json::parse(in, nullptr, false);
}

inline std::string Unhex(const nlohmann::json& value) {
  if (value.is_null()) return std::string();
  const std::string hex = value.get<std::string>();
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

inline std::string Decoded(CMIMEMessage& part) {
  Handle data = part.GetContentDecoded();
  if (!data) return std::string();
  std::string bytes;
  {
    MemoryProcLock lock;
    bytes.assign(*data, std::size_t(GetHandleSizeSafe(data)));
  }
  DisposeHandleSafe(data);
  return bytes;
}

// The bare type, lower case; a part without one is text/plain.
inline std::string TypeOf(CMIMEMessage& part) {
  std::string type = StdString(part.GetHeader().GetContentType());
  type = type.substr(0, type.find(';'));
  type.erase(std::remove_if(type.begin(), type.end(), [](char c) { return std::isspace((unsigned char)c); }),
             type.end());
  std::transform(type.begin(), type.end(), type.begin(), [](char c) { return char(std::tolower((unsigned char)c)); });
  return type.empty() ? "text/plain" : type;
}

inline void Leaves(CMIMEMessage& message, std::vector<CMIMEMessage*>& out) {
  if (message.GetHeader().GetTypeMulti() && message.GetPartCount() > 0) {
    for (long i = 1; i <= message.GetPartCount(); ++i) Leaves(*message.GetPart(i), out);
    return;
  }
  out.push_back(&message);
}

// A part of a multipart keeps the line end before the next mark as its
// own, where Python gives it to the mark: equal, or one CR LF longer.
inline bool SameBody(const std::string& ours, const std::string& python) {
  return ours == python || ours == python + "\r\n";
}

// Judges our reading of `source` (the fixture `name`, or what a server
// gave for it) against Python's; attachments are written into `folder`.
inline void JudgeAgainstPython(const std::string& name, const std::string& source, const nlohmann::json& python,
                               const fs::path& folder) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(python.is_discarded());
  CMIMEMessage message(source.c_str());

  std::vector<CMIMEMessage*> leaves;
  Leaves(message, leaves);
  const nlohmann::json& parts = python["parts"];
  ASSERT_EQ(leaves.size(), parts.size());
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const std::string type = parts[i]["type"].get<std::string>();
    // The old uuencoded pieces carry no type of their own.
    if (type != "application/octet-stream") {
      EXPECT_EQ(TypeOf(*leaves[i]), type) << "part " << i;
    }
    if (!parts[i]["bytes"].is_null()) {
      EXPECT_TRUE(SameBody(Decoded(*leaves[i]), Unhex(parts[i]["bytes"])))
          << "part " << i << ": " << Decoded(*leaves[i]);
    }
  }

  CMIMEMessage* plain = message.GetBestPlainTextContent();
  if (plain && TypeOf(*plain) == "text/plain") {
    EXPECT_TRUE(SameBody(Decoded(*plain), Unhex(python["plain"]))) << Decoded(*plain);
  } else if (!python["plain"].is_null()) {
    // A delivery report's readable part has no type: the text of last
    // resort begins with it, LF bytes removed.
    std::string text = Unhex(python["plain"]);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    EXPECT_EQ(StdString(message.GetWorstTextContent()).rfind(text, 0), 0u) << std::string(message.GetWorstTextContent());
  }

  CMIMEMessage* html = message.GetAlternativePartByType("text/html");
  EXPECT_EQ(html != nullptr, !python["html"].is_null());
  if (html) {
    EXPECT_TRUE(SameBody(Decoded(*html), Unhex(python["html"]))) << Decoded(*html);
  }

  // Every part Python names is written under that name with its bytes;
  // what we save beyond them carries the names given to nameless parts.
  const fs::path attachments = folder / "Attachments";
  fs::remove_all(attachments);
  fs::create_directories(folder);
  plat::FSSpec spec{};
  plat::PathToFSSpec(attachments, &spec);
  std::vector<std::string> saved;
  for (long index = 1;; ++index) {
    std::unique_ptr<CEMailAttachment> attachment(message.SaveAttachmentFile(index, &spec));
    if (!attachment) break;
    attachment->WriteTempFileData();
    plat::FSSpec written{};
    attachment->GetFileSpec(&written);
    fs::path path;
    plat::FSSpecToPath(written, &path);
    EXPECT_EQ(path.parent_path(), attachments);
    saved.push_back(path.filename().string());
  }
  for (const nlohmann::json& part : parts) {
    if (part["filename"].is_null()) continue;
    const std::string file = part["filename"].get<std::string>();
    EXPECT_NE(std::find(saved.begin(), saved.end(), file), saved.end()) << file;
    EXPECT_TRUE(SameBody(FileBytes(attachments / file), Unhex(part["bytes"]))) << file;
    saved.erase(std::remove(saved.begin(), saved.end(), file), saved.end());
  }
  for (const std::string& file : saved)
    EXPECT_TRUE(file == "image.jpg" || file.rfind("attachment", 0) == 0) << "named by us: " << file;
}

}  // namespace mailtest
