#pragma once
// The clipboard (the scrap): one set of flavors, each a four-character type
// with its bytes, kept in the order they were put. Plain text ('TEXT', UTF-8)
// is mirrored to the host's clipboard when the host has a window, so text
// copied here can be pasted in another program and text copied in another
// program arrives here as 'TEXT' on the next read. Headless, the scrap lives
// only in memory. Used by the main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

using ScrapFlavorType = OSType;
using ScrapFlavorFlags = UInt32;

constexpr ScrapFlavorType kScrapFlavorTypeText = FourCC("TEXT");

enum : ScrapFlavorFlags {
  kScrapFlavorMaskNone = 0,
  // Kept in this program: never mirrored to the host's clipboard.
  kScrapFlavorMaskSenderOnly = 1u << 0,
  kScrapFlavorMaskTranslated = 1u << 1,
};

enum : OSStatus {
  noTypeErr = -102,
  scrapFlavorNotFoundErr = noTypeErr,
};

struct ScrapRecord;
using ScrapRef = ScrapRecord*;

struct ScrapFlavorInfo {
  ScrapFlavorType flavorType = 0;
  ScrapFlavorFlags flavorFlags = 0;
};

// The one clipboard.
OSStatus GetCurrentScrap(ScrapRef* scrap);
// Empties it (the host's clipboard too) and counts a change.
OSStatus ClearCurrentScrap();
OSStatus ClearScrap();

// Puts `size` bytes under `type`. A type already there has its bytes
// replaced and keeps its place, so callers that put the same type twice
// (one item coerced to several types, say) find the last one put.
// paramErr for no scrap, a negative size, or no data with a size.
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags flags, Size size, const void* data);
// The size of the data of `type`; noTypeErr (and 0) when the scrap has none.
OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, Size* size);
// Copies at most *byteCount bytes (the buffer's size on the way in) and
// answers the number copied; noTypeErr when the scrap has no such type.
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, Size* byteCount, void* destination);
OSStatus GetScrapFlavorFlags(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags* flags);
OSStatus GetScrapFlavorCount(ScrapRef scrap, UInt32* count);
// Fills at most *count entries, in the order put, and answers how many.
OSStatus GetScrapFlavorInfoList(ScrapRef scrap, UInt32* count, ScrapFlavorInfo info[]);

// Counts every change of the scrap's set (clearing, or text that arrived
// from the host), so a reader can tell its view of the clipboard is stale.
UInt32 GetScrapChangeCount();

// The host's clipboard, as the scrap mirrors its text: `get` answers the
// host's text (false when it has none or cannot be reached), `set` hands
// text to it. By default these are the host's own calls, which do nothing
// headless; tests put a stand-in for another program's clipboard.
struct ScrapHostClipboard {
  std::function<bool(std::string* text)> get;
  std::function<void(std::string_view text)> set;
};
// Empty functions put the host's own calls back.
void SetScrapHostClipboard(ScrapHostClipboard host);

}  // namespace plat
