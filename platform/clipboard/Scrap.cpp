#include "platform/clipboard/Scrap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/Host.h"

namespace plat {

struct ScrapRecord {
  struct Flavor {
    ScrapFlavorType type = 0;
    ScrapFlavorFlags flags = 0;
    std::string bytes;
  };
  std::vector<Flavor> flavors;
  UInt32 changeCount = 0;
  // The host's text as this program last put or read it: text that differs
  // from it was copied in another program since.
  std::string hostText;
};

namespace {

ScrapRecord gScrap;
ScrapHostClipboard gHostClipboard;

bool HostGet(std::string* text) { return gHostClipboard.get ? gHostClipboard.get(text) : HostGetClipboardText(text); }

void HostSet(std::string_view text) {
  if (gHostClipboard.set)
    gHostClipboard.set(text);
  else
    HostSetClipboardText(text);
}

ScrapRecord::Flavor* Find(ScrapFlavorType type) {
  for (auto& f : gScrap.flavors)
    if (f.type == type) return &f;
  return nullptr;
}

// Takes text that another program copied since this one last looked: it
// replaces the whole scrap, as a copy here would.
void FollowHost() {
  std::string text;
  if (!HostGet(&text) || text.empty() || text == gScrap.hostText) return;
  gScrap.hostText = text;
  gScrap.flavors.clear();
  gScrap.flavors.push_back({kScrapFlavorTypeText, kScrapFlavorMaskNone, std::move(text)});
  ++gScrap.changeCount;
}

bool Valid(ScrapRef scrap) { return scrap == &gScrap; }

}  // namespace

OSStatus GetCurrentScrap(ScrapRef* scrap) {
  if (!scrap) return paramErr;
  *scrap = &gScrap;
  return noErr;
}

OSStatus ClearCurrentScrap() {
  gScrap.flavors.clear();
  ++gScrap.changeCount;
  // The host keeps no stale text of ours that a paste elsewhere would bring back.
  std::string host;
  if (HostGet(&host) && !host.empty()) HostSet("");
  gScrap.hostText.clear();
  return noErr;
}

OSStatus ClearScrap() { return ClearCurrentScrap(); }

OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags flags, Size size, const void* data) {
  if (!Valid(scrap) || size < 0 || (size > 0 && !data)) return paramErr;
  std::string bytes(static_cast<const char*>(data), std::size_t(size));
  if (type == kScrapFlavorTypeText && !(flags & kScrapFlavorMaskSenderOnly)) {
    // The host takes text up to a NUL; what it holds is what a later read compares with.
    std::string_view shown(bytes.data(), std::min(bytes.find('\0'), bytes.size()));
    HostSet(shown);
    gScrap.hostText = std::string(shown);
  }
  if (auto* f = Find(type)) {
    f->flags = flags;
    f->bytes = std::move(bytes);
  } else {
    gScrap.flavors.push_back({type, flags, std::move(bytes)});
  }
  return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, Size* size) {
  if (!Valid(scrap) || !size) return paramErr;
  FollowHost();
  *size = 0;
  const auto* f = Find(type);
  if (!f) return noTypeErr;
  *size = Size(f->bytes.size());
  return noErr;
}

OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, Size* byteCount, void* destination) {
  if (!Valid(scrap) || !byteCount || *byteCount < 0 || (*byteCount > 0 && !destination)) return paramErr;
  FollowHost();
  const auto* f = Find(type);
  if (!f) {
    *byteCount = 0;
    return noTypeErr;
  }
  const std::size_t n = std::min(std::size_t(*byteCount), f->bytes.size());
  if (n > 0) std::memcpy(destination, f->bytes.data(), n);
  *byteCount = Size(n);
  return noErr;
}

OSStatus GetScrapFlavorFlags(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags* flags) {
  if (!Valid(scrap) || !flags) return paramErr;
  FollowHost();
  const auto* f = Find(type);
  if (!f) return noTypeErr;
  *flags = f->flags;
  return noErr;
}

OSStatus GetScrapFlavorCount(ScrapRef scrap, UInt32* count) {
  if (!Valid(scrap) || !count) return paramErr;
  FollowHost();
  *count = UInt32(gScrap.flavors.size());
  return noErr;
}

OSStatus GetScrapFlavorInfoList(ScrapRef scrap, UInt32* count, ScrapFlavorInfo info[]) {
  if (!Valid(scrap) || !count || (*count > 0 && !info)) return paramErr;
  FollowHost();
  const UInt32 n = std::min<UInt32>(*count, UInt32(gScrap.flavors.size()));
  for (UInt32 i = 0; i < n; ++i) info[i] = {gScrap.flavors[i].type, gScrap.flavors[i].flags};
  *count = n;
  return noErr;
}

UInt32 GetScrapChangeCount() {
  FollowHost();
  return gScrap.changeCount;
}

void SetScrapHostClipboard(ScrapHostClipboard host) { gHostClipboard = std::move(host); }

}  // namespace plat
