/*
 * Turns the JSON of dialog window and item-list resources into plain structs. Small readers check
 * one optional key at a time and leave the caller's default standing when it is absent; the two
 * loaders chain them so that one bad value rejects the whole resource. Results are built in locals
 * and moved out after the last check, so a failure leaves the caller's struct or vector as it was.
 * A template's itemsID is the id to pass to GetDialogItems.
 */
#include "platform/resources/DialogResources.h"

#include <limits>
#include <string_view>

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace plat {
namespace {

// The largest length that a one-byte length prefix can hold.
constexpr std::size_t kMaxTextBytes = 255;

// An absent key answers true without touching `out`, so callers set the default first. A present
// key must hold an integer from `lo` to `hi`, both included; 4.0 is a float in JSON terms here and
// is refused.
bool ReadInt(const nlohmann::json& j, const char* key, long long lo, long long hi, long long* out) {
  if (!j.contains(key)) return true;
  const auto& v = j[key];
  if (!v.is_number_integer()) return false;
  const long long n = v.get<long long>();
  if (n < lo || n > hi) return false;
  *out = n;
  return true;
}

bool ReadBool(const nlohmann::json& j, const char* key, bool* out) {
  if (!j.contains(key)) return true;
  if (!j[key].is_boolean()) return false;
  *out = j[key].get<bool>();
  return true;
}

bool ReadText(const nlohmann::json& j, const char* key, std::string* out) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) return false;
  *out = std::string(Utf8Cut(j[key].get_ref<const std::string&>(), kMaxTextBytes));
  return true;
}

bool KindNumber(std::string_view kind, UInt8* type) {
  static constexpr struct {
    std::string_view name;
    UInt8 type;
  } kKinds[] = {{"user", kUserItem},       {"button", kPushButtonItem}, {"checkbox", kCheckBoxItem},
                {"radio", kRadioButtonItem}, {"control", kControlItem}, {"text", kStaticTextItem},
                {"edit", kEditTextItem},     {"icon", kIconItem},       {"picture", kPictureItem}};
  for (const auto& k : kKinds)
    if (k.name == kind) {
      *type = k.type;
      return true;
    }
  return false;
}

}  // namespace

bool ReadResourceRect(const nlohmann::json& j, Rect* r) {
  if (!j.is_array() || j.size() != 4) return false;
  SInt16 v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number_integer()) return false;
    const auto n = j[i].get<long long>();
    if (n < -32768 || n > 32767) return false;
    v[i] = SInt16(n);
  }
  const Rect read{v[0], v[1], v[2], v[3]};
  // Equal edges pass: [10, 10, 10, 50] is accepted as an empty rectangle, while [10, 10, 9, 50] is
  // refused.
  if (read.bottom < read.top || read.right < read.left) return false;
  *r = read;
  return true;
}

OSErr GetDialogTemplate(SInt16 id, DialogTemplate* out) {
  const Resource* r = GetResource(FourCC("DLOG"), id);
  if (!r) return resNotFound;
  const auto& j = r->data;
  DialogTemplate t;
  long long kind = 0, refCon = 0, items = 0;
  if (!j.is_object() || !j.contains("bounds") || !ReadResourceRect(j["bounds"], &t.bounds) ||
      !ReadInt(j, "kind", -32768, 32767, &kind) ||
      !ReadInt(j, "refCon", std::numeric_limits<SInt32>::min(), std::numeric_limits<SInt32>::max(), &refCon) ||
      !ReadInt(j, "items", -32768, 32767, &items) || !ReadBool(j, "visible", &t.visible) ||
      !ReadBool(j, "closeBox", &t.goAwayFlag) || !ReadText(j, "title", &t.title))
    return paramErr;
  t.procID = SInt16(kind);
  t.refCon = SInt32(refCon);
  t.itemsID = SInt16(items);
  if (out) *out = std::move(t);
  return noErr;
}

OSErr GetDialogItems(SInt16 id, std::vector<DialogItem>* out) {
  const Resource* r = GetResource(FourCC("DITL"), id);
  if (!r) return resNotFound;
  const auto& j = r->data;
  if (!j.is_object() || !j.contains("items") || !j["items"].is_array()) return paramErr;
  std::vector<DialogItem> items;
  for (const auto& e : j["items"]) {
    DialogItem item;
    if (!e.is_object() || !e.contains("rect") || !ReadResourceRect(e["rect"], &item.rect)) return paramErr;
    // -1 lies outside 0 to 127, so finding it still there after the read means the item has no
    // "type"; a "type" of 0 is thus told apart from none. When both keys are given, "type" wins
    // and "kind" is not looked at.
    long long type = -1;
    if (!ReadInt(e, "type", 0, 127, &type)) return paramErr;
    if (type >= 0) {
      item.type = UInt8(type);
    } else if (!e.contains("kind") || !e["kind"].is_string() || !KindNumber(e["kind"].get<std::string>(), &item.type)) {
      return paramErr;
    }
    if (!ReadBool(e, "disabled", &item.disabled) || !ReadText(e, "text", &item.text)) return paramErr;
    items.push_back(std::move(item));
  }
  if (out) *out = std::move(items);
  return noErr;
}

}  // namespace plat
