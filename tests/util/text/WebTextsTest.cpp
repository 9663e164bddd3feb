/*
 * Checks the helpers that take apart and build web texts: domains, encoded parameters, tag values,
 * phone lists and merge field tags. Two small classes play the customer and the custom properties,
 * both numbered from 1 as the interfaces expect. The merge field test loads the program's string
 * lists, lets the tags be copied to the scrap, and reads them back through ClipText and Lines.
 */
#include "util/text/WebTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/CString.h"
#include "platform/clipboard/Scrap.h"
#include "platform/resources/Resources.h"

namespace web_texts_test {

TEST(WebTexts, MakeDomainFindsTheDomainAndKeepsTwoResultsAtOnce) {
  struct Case {
    const char* address;
    const char* domain;
  };
  const Case cases[] = {
      {"Jo@WWW.Example.COM", "www.example.com"},
      {"http://www.Host.com", "host.com"},
      {"HTTPS://WWW.Host.com", "host.com"},
      {"http://www.host.com/shop/Page.html", "page.html"},
      {"jo@example.com", "example.com"},
      {"example.com", "example.com"},
      {"www.x", "x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StdString(MakeDomain(c.address)), c.domain) << c.address;

  // Held as references on purpose: the function answers with two strings in turn, so a result
  // stays valid through one further call and is overwritten by the one after that.
  const CString& first = MakeDomain("a@one.com");
  const CString& second = MakeDomain("b@two.com");
  EXPECT_EQ(StdString(first), "one.com");
  EXPECT_EQ(StdString(second), "two.com");
  MakeDomain("c@three.com");
  EXPECT_EQ(StdString(first), "three.com") << "the third call writes the first string again";
  EXPECT_EQ(StdString(second), "two.com");
}

TEST(WebTexts, EncodeParamDropSpacesAndSafePropertyNames) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // Blanks are not merged: two spaces become two plus signs. Letters, digits, hyphen, underscore
  // and full stop pass unchanged.
  const Case cases[] = {
      {"a  b&é", "a++b%26%C3%A9"},  // é is two bytes in UTF-8, each encoded
      {"A-z_0.9", "A-z_0.9"},
      {"q=1/2?", "q%3D1%2F2%3F"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StdString(EncodeParam(c.text)), c.encoded) << c.text;

  char phone[] = "(01) 234-56 78 ext.9";
  DropSpaces(phone);
  EXPECT_STREQ(phone, "012345678ext.9");

  // Spaces stay, but angle brackets, percent signs, quotes and full stops go. In a tag the quotes
  // enclose the name and the full stop parts group from field.
  EXPECT_EQ(StdString(GetSafeVQPropName("<Size> 100% \"big\".v2")), "Size 100 bigv2");
}

TEST(WebTexts, SplittingNamesAndReadingTagAndParameterValues) {
  CString first, rest;
  // The split is at the first space or carriage return; with neither, the whole name goes to the
  // first part and the rest is emptied.
  SplitWholeContact("Smith", first, rest);
  EXPECT_EQ(StdString(first), "Smith");
  EXPECT_EQ(StdString(rest), "");
  SplitWholeContact("Jo Ann Smith", first, rest);
  EXPECT_EQ(StdString(first), "Jo");
  EXPECT_EQ(StdString(rest), "Ann Smith");
  SplitWholeContact("Jo\rSmith", first, rest);
  EXPECT_EQ(StdString(rest), "Smith");

  struct TagCase {
    const char* name;
    const char* tag;
    const char* value;
  };
  // Blanks and line breaks around the equals sign are passed over, and either kind of quote may
  // close a value, as the "id" case shows. A missing field and a field without a value both give
  // an empty string.
  const TagCase tags[] = {
      {"href", "<a href=\"http://x.com/a b\">", "http://x.com/a b"},
      {"href", "<a href = 'x.html' target=top>", "x.html"},
      {"width", "<img width=\r\n 40 height=20>", "40"},
      {"src", "<img width=40>", ""},
      {"alt", "<img alt>", ""},
      {"id", "<vq id=\"customer.name'>", "customer.name"},
  };
  for (const TagCase& c : tags) EXPECT_EQ(StdString(ExtractTagField(c.name, c.tag)), c.value) << c.tag;
  EXPECT_EQ(StdString(CollectQuotedText("'quoted text' after")), "quoted text");
  EXPECT_EQ(StdString(CollectQuotedText("word\tnext")), "word");

  struct ParamCase {
    const char* text;
    bool doubleOnly;
    const char* value;
  };
  // A semicolon ends an unquoted value but not a quoted one. With doubleOnly a single quote is an
  // ordinary character, so 'a;b' is cut to 'a with its quote kept. A line break ends even an open
  // quote, and a semicolon directly after the equals sign belongs to the value.
  const ParamCase params[] = {
      {"name=\"a;b\";", true, "a;b"},
      {"name=a;b", true, "a"},
      {"name a;b", true, ""},
      {"name='a;b';", false, "a;b"},
      {"name='a;b';", true, "'a"},
      {"name=\"open\r\nnext", true, "open"},
      {"name=;x", true, ";x"},
  };
  for (const ParamCase& c : params) {
    // The old content must be replaced even when the text holds no value.
    CString out = "left over";
    ExtractParamValue(out, c.text, c.doubleOnly);
    EXPECT_EQ(StdString(out), c.value) << c.text;
  }
}

class TestCustomer : public CustomerPhoneSource {
 public:
  struct Address {
    const char* contact;
    const char* phones;
  };
  std::vector<Address> addresses;
  long best = 1;
  long GetNumAddresses() override { return long(addresses.size()); }
  long GetBestDefaultIndex() override { return best; }
  // Addresses are numbered from 1; at() throws for an index outside the list instead of reading
  // past it.
  CString GetPhone(long i) override { return addresses.at(std::size_t(i - 1)).phones; }
  CString GetWholeContact(long i) override { return addresses.at(std::size_t(i - 1)).contact; }
};

TEST(WebTexts, PhoneNumbersOfTheChosenAddressComeFirstLabelledWithTheirContact) {
  TestCustomer customer;
  // The empty line between 111 and 222 must give no entry, and neither must Bo Lee, who has no
  // number.
  customer.addresses = {{"Ann Lee", "111\r\r222"}, {"Bo Lee", ""}, {"Cy Lee", "333"}};
  customer.best = 3;
  struct Case {
    long index;
    const char* start;
    const char* text;
  };
  // Index 0 stands for the best default, here 3, so Cy Lee leads. Index 2 picks an address without
  // numbers, and the others follow in their usual order after the text already there.
  const Case cases[] = {
      {0, "", "Cy Lee 333\rAnn Lee 111\rAnn Lee 222"},
      {1, "", "Ann Lee 111\rAnn Lee 222\rCy Lee 333"},
      {2, "Office 9", "Office 9\rAnn Lee 111\rAnn Lee 222\rCy Lee 333"},
  };
  for (const Case& c : cases) {
    CString text = c.start;
    AppendCustsPhoneNumbers(&customer, text, c.index);
    EXPECT_EQ(StdString(text), c.text) << c.index;
  }
}

class TestProperties : public CustomPropertyNames {
 public:
  std::vector<const char*> names;
  long GetNumProperties() override { return long(names.size()); }
  CString NthPropertyName(long n) override { return names.at(std::size_t(n - 1)); }
};

// Answers the scrap's text up to its first zero byte, or an empty string when it holds no text.
// The size is asked first so that the buffer is large enough before the data is copied.
std::string ClipText() {
  plat::ScrapRef scrap = nullptr;
  plat::GetCurrentScrap(&scrap);
  plat::Size size = 0;
  if (plat::GetScrapFlavorSize(scrap, plat::kScrapFlavorTypeText, &size) != plat::noErr) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  plat::GetScrapFlavorData(scrap, plat::kScrapFlavorTypeText, &size, bytes.data());
  return std::string(bytes.c_str());
}

// Splits at carriage returns and keeps empty lines: "a\rb" gives two lines, an empty text gives
// one empty line, and a final carriage return adds an empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  lines.push_back(text.substr(from));
  return lines;
}

TEST(WebTexts, MergeFieldNamesListEveryGroupsTagsAndTheSafeCustomPropertyNames) {
  // The group and field words are the program's own string lists.
  ASSERT_EQ(plat::LoadResourceFolder(std::filesystem::path(VQ_SOURCE_DIR) / "resources"), plat::noErr);
  CString tag = "x";
  AddFieldToText(tag, "name", "customer");
  EXPECT_EQ(StdString(tag), "x<vq id=\"customer.name\">");

  // This host clipboard offers no text and discards what it is given, so the test neither reads
  // nor changes the real one.
  plat::SetScrapHostClipboard({[](std::string*) { return false; }, [](std::string_view) {}});
  TestProperties properties;
  properties.names = {"Size", "<Colour>. \"2\"", "50% off"};
  SetOfficePropertyNames(&properties);
  CopyMergeFieldNames();
  // The names object lives on this test's stack, so the pointer to it is taken back; the second
  // copy below relies on that too.
  SetOfficePropertyNames(nullptr);
  const std::vector<std::string> lines = Lines(ClipText());
  ASSERT_EQ(lines.size(), 38u + 8u + 3u + 3u);
  EXPECT_EQ(lines[0], "<vq id=\"customer.name\">");
  EXPECT_EQ(lines[37], "<vq id=\"customer.notes2\">");
  EXPECT_EQ(lines[38], "<vq id=\"myself.name\">");
  EXPECT_EQ(lines[46], "<vq id=\"misc.time\">");
  EXPECT_EQ(lines[48], "<vq id=\"misc.longdate\">");
  EXPECT_EQ(lines[49], "<vq id=\"props.Size\">");
  EXPECT_EQ(lines[50], "<vq id=\"props.Colour 2\">");
  EXPECT_EQ(lines[51], "<vq id=\"props.50 off\">");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("<vq id=\"", 0), 0u) << line;
    // The opening text is 8 characters long, so the search for the full stop begins with the group
    // name.
    EXPECT_NE(line.find(".", 8), std::string::npos) << "every tag names a group and a field: " << line;
  }

  CopyMergeFieldNames();
  EXPECT_EQ(Lines(ClipText()).size(), 49u) << "without an open properties file there are no custom properties";
  plat::SetScrapHostClipboard({});
}

}  // namespace web_texts_test
