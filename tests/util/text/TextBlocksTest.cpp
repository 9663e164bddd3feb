/*
 * Checks editing of text held in resizable memory blocks, resizing of plain pointers, and decoding
 * of stored scrambled passwords. A block has no terminator of its own: its size is the length of
 * the text, which is why the helpers copy and compare by size. Each test disposes of the blocks it
 * makes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/CException.h"
#include "platform/memory/Memory.h"
#include "util/text/Passwords.h"
#include "util/text/TextBlocks.h"

namespace text_blocks_test {

// Copies the text into a new block, which the caller must dispose of.
Handle Block(const std::string& text) {
  Handle h = nullptr;
  EXPECT_EQ(plat::PtrToHand(text.data(), &h, plat::Size(text.size())), plat::noErr);
  return h;
}

std::string Text(Handle h) { return std::string(*h, std::size_t(plat::GetHandleSize(h))); }

TEST(TextBlocksTest, InsertTextIntoHandle) {
  struct Case {
    long offset;
    long count;
    const char* text;
    const char* result;
  };
  // The count is how many bytes at the offset are replaced. In the first row "cd" gives way to
  // four letters; a count of 0 only inserts, and an empty text only deletes. An offset at the very
  // end is allowed.
  const Case cases[] = {
      {2, 2, "XYZW", "abXYZWef"},  // grows
      {1, 4, "-", "a-f"},          // shrinks
      {0, 0, ">", ">abcdef"},
      {6, 0, "<", "abcdef<"},
      {2, 2, "", "abef"},
  };
  for (const Case& c : cases) {
    Handle h = Block("abcdef");
    InsertTextIntoHandle(h, c.offset, c.text, c.count);
    EXPECT_EQ(Text(h), c.result);
    plat::DisposeHandle(h);
  }
  Handle h = Block("abc");
  // 2 + 5 reaches past the three bytes. The block must be unchanged after the throw.
  EXPECT_THROW(InsertTextIntoHandle(h, 2, "x", 5), CException) << "a range past the block";
  EXPECT_EQ(Text(h), "abc");
  plat::DisposeHandle(h);
}

TEST(TextBlocksTest, ShiftAndTerminate) {
  struct Case {
    long n;
    const char* result;
  };
  // Shifting by the full size leaves an empty block, but by more than that, by 0 or by a negative
  // number does nothing.
  const Case cases[] = {{2, "cdef"}, {6, ""}, {7, "abcdef"}, {0, "abcdef"}, {-1, "abcdef"}};
  for (const Case& c : cases) {
    Handle h = Block("abcdef");
    ShiftHandleForwardSafe(h, c.n);
    EXPECT_EQ(Text(h), c.result) << c.n;
    plat::DisposeHandle(h);
  }
  // Caught by hand because the code inside the exception is checked as well as its type.
  try {
    ShiftHandleForwardSafe(nullptr, 1);
    ADD_FAILURE() << "a null block is a memory conflict";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), 64);
  }

  Handle h = Block("ab");
  AppendEndOfStringSafe(h);
  // The size now includes the NUL, which is what allows *h to be read as a C string below.
  EXPECT_EQ(plat::GetHandleSize(h), 3);
  EXPECT_STREQ(*h, "ab");
  plat::DisposeHandle(h);
  AppendEndOfStringSafe(nullptr);  // left alone
}

TEST(TextBlocksTest, Prealloc) {
  char* p = static_cast<char*>(Pmalloc(4));
  std::memcpy(p, "abcd", 4);
  // Takes the old size and then the new one. The block may move, so the returned pointer must
  // replace p. After growing from 2 to 8, only the first two bytes have known contents.
  p = static_cast<char*>(Prealloc(p, 4, 2));
  EXPECT_EQ(std::string(p, 2), "ab");
  p = static_cast<char*>(Prealloc(p, 2, 8));
  EXPECT_EQ(std::string(p, 2), "ab");
  Pfree(p);
  void* fresh = Prealloc(nullptr, 0, 3);
  EXPECT_NE(fresh, nullptr);
  Pfree(fresh);
}

// Values stored by earlier versions still read back.
TEST(TextBlocksTest, StoredScrambledPasswordsDecode) {
  // Each byte has its two hex digits swapped: A4 becomes 4A, "J", and 16 becomes 61, "a". Swapping
  // twice restores the text, which the last check uses.
  EXPECT_STREQ(DecodePassword(CString("\xA4\x16")), "Ja");
  EXPECT_STREQ(DecodePassword(CString("")), "");
  const CString plain("s3cret!");
  EXPECT_STREQ(DecodePassword(DecodePassword(plain)), plain);
}

}  // namespace text_blocks_test
