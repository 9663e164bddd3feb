/*
 * Checks the small services for clipboard text, the owner's name, single resources and memory
 * blocks. The clipboard, resource and block tests prepare the platform's state directly, call the
 * service, and read the outcome back through the platform or the service's answer. The host
 * clipboard connection and the application's resources outlive a test, so the tests that set them
 * also undo them.
 */
#include "util/system/SystemServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clipboard/Scrap.h"
#include "platform/files/FileTestFolder.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace system_services_test {

// A clipboard without text and one with an empty text both give an empty result.
std::vector<char> ClipText() {
  plat::ScrapRef scrap = nullptr;
  plat::GetCurrentScrap(&scrap);
  plat::Size size = 0;
  if (plat::GetScrapFlavorSize(scrap, plat::kScrapFlavorTypeText, &size) != plat::noErr) return {};
  std::vector<char> bytes(static_cast<std::size_t>(size));
  plat::GetScrapFlavorData(scrap, plat::kScrapFlavorTypeText, &size, bytes.data());
  return bytes;
}

TEST(SystemServices, ClipboardTextIsTheTextAloneForThisProgramAndOthers) {
  std::vector<std::string> host;
  plat::SetScrapHostClipboard({[](std::string*) { return false; }, [&](std::string_view t) { host.emplace_back(t); }});
  plat::ScrapRef scrap = nullptr;
  plat::GetCurrentScrap(&scrap);
  // Something that is not text goes in first, so the count of 1 further down shows that
  // CopyTextToClip cleared it.
  plat::PutScrapFlavor(scrap, FourCC("PICT"), 0, 3, "abc");
  CopyTextToClip("Smith");
  EXPECT_EQ(ClipText(), (std::vector<char>{'S', 'm', 'i', 't', 'h'}));
  plat::UInt32 count = 0;
  plat::GetScrapFlavorCount(scrap, &count);
  EXPECT_EQ(count, 1u) << "the clipboard was emptied first";
  CopyTextToClip("");
  EXPECT_EQ(ClipText(), std::vector<char>{});
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(host.back(), "");
  EXPECT_NE(std::find(host.begin(), host.end(), "Smith"), host.end());
  // The writer refers to the local `host`, so it must be taken away before the test ends.
  plat::SetScrapHostClipboard({});
}

TEST(SystemServices, OwnersNameIsNeverEmptyForAnAccountThatExists) {
  EXPECT_FALSE(GetUserString().IsEmpty());
}

class OneResource : public FileTestFolder {};

TEST_F(OneResource, OneResourceComesOnlyFromTheCurrentResourceFile) {
  plat::AddResource({FourCC("STR "), 9400, "", "the application's"});
  // Found here, so the null after opening the file comes from the change of current file.
  EXPECT_NE(Get1ResourceCanFail(FourCC("STR "), 9400), nullptr);
  const std::filesystem::path file = root / "one-resource";
  ASSERT_EQ(plat::CreateResFile(file), plat::noErr);
  const plat::SInt16 ref = plat::OpenResFile(file, 3);
  ASSERT_GT(ref, 0);
  ASSERT_EQ(plat::AddFileResource(ref, {FourCC("STR "), 9401, "", "the file's"}), plat::noErr);
  EXPECT_EQ(Get1ResourceCanFail(FourCC("STR "), 9400), nullptr) << "not from the application behind it";
  const plat::Resource* own = Get1ResourceCanFail(FourCC("STR "), 9401);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->data, "the file's");
  plat::CloseResFile(ref);
  plat::RemoveResource(FourCC("STR "), 9400);
}

TEST(SystemServices, BytesAreAppendedToABlock) {
  Handle block = plat::NewHandle(2);
  std::memcpy(*block, "ab", 2);
  EXPECT_EQ(PtrAndHandCanFail("cde", block, 3), plat::noErr);
  ASSERT_EQ(plat::GetHandleSize(block), 5);
  // The handle is read again because growing a block can move it; the bytes have no closing NUL,
  // hence the length.
  EXPECT_EQ(std::string(*block, 5), "abcde");
  plat::DisposeHandle(block);
}

}  // namespace system_services_test
