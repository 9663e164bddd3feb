/*
 * Checks the loader that turns JSON files into typed, numbered resources, and the lookups that
 * read them back. Tests that need input write small JSON files into a temporary directory, load
 * them singly or as a folder, and then ask for entries by type and id, by name or by list index.
 * Loaded resources are shared by the whole process, so the fixture clears them before and after
 * each test. A failed lookup leaves its code in ResError, which has to be read before another
 * lookup; a failed load returns its code and can explain itself in a message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace resources_test {

using namespace plat;

class ResourcesTest : public ::testing::Test {
 protected:
  // The process id keeps two simultaneous runs apart. Within one run the tests share this path, so
  // TearDown must empty it, or a later folder load would pick up files left by an earlier test.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vq-res-" + std::to_string(::getpid()));
  void SetUp() override {
    ClearResources();
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    ClearResources();
  }
  // The temporary stream is destroyed at the end of its statement, so the text is flushed and
  // closed before the caller loads the file. A name with a subdirectory needs that directory to
  // exist already.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    auto p = dir / name;
    std::ofstream(p) << text;
    return p;
  }
};

TEST_F(ResourcesTest, FindsStringsByListAndIndex) {
  auto f = Write("a.json", R"([{"type":"STR#","id":131,"data":["one","two"]},
                                {"type":"STR ","id":301,"name":"fallback","data":"x"}])");
  ASSERT_EQ(LoadResourceFile(f), noErr);
  std::string s;
  EXPECT_TRUE(GetIndString(s, 131, 2));
  EXPECT_EQ(s, "two");
  // List indexes count from 1: with two strings, 2 is the last valid index, and both 3 and 0 fail.
  EXPECT_FALSE(GetIndString(s, 131, 3));
  EXPECT_FALSE(GetIndString(s, 131, 0));
  EXPECT_FALSE(GetIndString(s, 999, 1));
  EXPECT_EQ(ResError(), resNotFound);
  // The type is four characters long, so the trailing blank in "STR " belongs to it.
  const Resource* r = GetNamedResource(FourCC("STR "), "fallback");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, 301);
}

TEST_F(ResourcesTest, MissingResourceAnswersNotFound) {
  EXPECT_EQ(GetResource(FourCC("WIND"), 128), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  // Reading the code a second time shows that ResError does not clear it, and pins its numeric
  // value.
  EXPECT_EQ(ResError(), -192);
}

TEST_F(ResourcesTest, RefusesMalformedFilesNamingThem) {
  struct Case {
    const char* text;
    const char* why;
  };
  // Each row breaks one rule: JSON cut off after a comma, an object at the top level, a type of
  // three characters, an id above 32767, and numbers where strings belong.
  const Case cases[] = {
      {"[{\"type\":\"STR#\",", "not valid JSON"},
      {"{\"type\":\"STR#\"}", "not an array"},
      {"[{\"type\":\"STR\",\"id\":1}]", "four characters"},
      {"[{\"type\":\"STR#\",\"id\":40000,\"data\":[]}]", "16-bit"},
      {"[{\"type\":\"STR#\",\"id\":5,\"data\":[1,2]}]", "array of strings"},
  };
  for (const auto& c : cases) {
    auto f = Write("bad.json", c.text);
    std::string message;
    EXPECT_NE(LoadResourceFile(f, &message), noErr) << c.text;
    EXPECT_NE(message.find(f.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
  }
  // Nothing of a refused file is kept, even the entries before the bad one.
  auto f = Write("half.json", R"([{"type":"STR#","id":7,"data":["kept?"]},{"type":"x"}])");
  EXPECT_NE(LoadResourceFile(f), noErr);
  EXPECT_EQ(GetResource(FourCC("STR#"), 7), nullptr);
}

TEST_F(ResourcesTest, LaterFilesOverrideEarlierOnes) {
  Write("1-base.json", R"([{"type":"STR#","id":1,"data":["Open"]},{"type":"Estr","id":-43,"data":"gone"}])");
  // Lang does not exist yet at this point, so the folder load sees only 1-base.json.
  ASSERT_EQ(LoadResourceFolder(dir), noErr);
  // A language file, loaded on its own after the folder.
  std::filesystem::create_directories(dir / "Lang");
  const auto lang = Write("Lang/2-lang.json", R"([{"type":"STR#","id":1,"data":["Öffnen"]}])");
  ASSERT_EQ(LoadResourceFile(lang), noErr);
  std::string s;
  ASSERT_TRUE(GetIndString(s, 1, 1));
  EXPECT_EQ(s, "Öffnen");
  // Overriding works entry by entry: the language file replaces STR# 1 but does not mention Estr
  // -43, which therefore survives. Negative ids are valid.
  EXPECT_NE(GetResource(FourCC("Estr"), -43), nullptr);
}

TEST_F(ResourcesTest, RawBytesFromHex) {
  Write("b.json", R"([{"type":"PBrd","id":128,"data":{"hex":"00 0F"}},{"type":"PBrd","id":129,"data":{"hex":"000F7fFF"}}])");
  ASSERT_EQ(LoadResourceFolder(dir), noErr);
  // The blank inside "00 0F" makes the hex unreadable, but that shows only when the bytes are
  // requested; the load itself succeeded.
  EXPECT_TRUE(GetResourceBytes(FourCC("PBrd"), 128).empty());
  EXPECT_EQ(ResError(), paramErr);
  // Hex digits of either case are taken in pairs, so eight digits give four bytes.
  EXPECT_EQ(GetResourceBytes(FourCC("PBrd"), 129), (std::vector<UInt8>{0x00, 0x0F, 0x7F, 0xFF}));
}

TEST_F(ResourcesTest, ApplicationResourcesLoad) {
  std::string message;
  ASSERT_EQ(LoadResourceFolder(ApplicationResourceFolder(), &message), noErr) << message;
  std::string s;
  EXPECT_TRUE(GetIndString(s, 131, 1));
  EXPECT_NE(GetResource(FourCC("STR "), 301), nullptr);
  // One list of kinds serves the menus and the stored records' messages.
  struct Case {
    short list;
    short index;
    const char* text;
  };
  // An index means the same kind in both lists, singular in 2015 and plural in 2016: 23 is
  // "Address" in one and "Addresses" in the other.
  const Case cases[] = {
      {2015, 1, "Text"},      {2015, 2, "Picture"},   {2015, 7, "Product"},       {2015, 8, "Customer"},
      {2015, 23, "Address"},  {2015, 43, "E-mail"},   {2015, 45, "File Link"},    {2016, 1, "Texts"},
      {2016, 23, "Addresses"}, {2016, 46, "Accounts"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(GetIndString(s, c.list, c.index)) << c.list << " " << c.index;
    EXPECT_EQ(s, c.text);
  }
  // The two lists name the same kinds.
  EXPECT_EQ(GetResource(FourCC("STR#"), 2015)->data.size(), GetResource(FourCC("STR#"), 2016)->data.size());
  EXPECT_NE(GetResource(FourCC("CURS"), 1), nullptr);
  EXPECT_NE(GetResource(FourCC("CURS"), 4), nullptr);
}

TEST_F(ResourcesTest, AResourceDefinedTwiceInAFolderIsRefusedNamingBothFiles) {
  const auto a = Write("a.json", R"([{"type":"STR#","id":2015,"data":["Text"]}])");
  const auto b = Write("b.json", R"([{"type":"STR#","id":9,"data":["x"]},{"type":"STR#","id":2015,"data":["item"]}])");
  std::string message;
  // Within one folder a repeated type and id is an error, whereas a separate later load may
  // override an earlier one.
  EXPECT_EQ(LoadResourceFolder(dir, &message), paramErr);
  EXPECT_NE(message.find("STR# 2015"), std::string::npos) << message;
  EXPECT_NE(message.find(a.string()), std::string::npos) << message;
  EXPECT_NE(message.find(b.string()), std::string::npos) << message;
  EXPECT_EQ(GetResource(FourCC("STR#"), 9), nullptr) << "nothing of the folder is kept";

  std::filesystem::remove(b);
  const auto twice = Write("c.json", R"([{"type":"STR ","id":3,"data":"x"},{"type":"STR ","id":3,"data":"y"}])");
  EXPECT_EQ(LoadResourceFile(twice, &message), paramErr);
  // Two blanks stand before the 3: one ends the type "STR " and the other separates it from the
  // id.
  EXPECT_NE(message.find("STR  3 is defined twice"), std::string::npos) << message;
}

}  // namespace resources_test
