/*
 * Translates between file types, name extensions and the codes packed from them, and edits names
 * and PC paths to match. A name is first reduced to a lower-case code by TypeOfName, and that code
 * is then looked up in kTypes; the other way, a type finds its row and the row's extension is
 * written onto the name. The table is constant and the functions keep no state, so they can be
 * called in any order. The resolver joins the two reading steps for the file service.
 */
#include "util/files/FileTypes.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/files/FinderInfo.h"
#include "platform/text/Utf8.h"
#include "util/text/StringFunctions.h"

namespace {

// AppendOnly separates the two writers: MacFileType2PC answers 0 for such a row, while
// AppendFileTypeToName still adds the extension.
enum class Written { Yes, No, AppendOnly };

struct TypeRow {
  OSType type;
  // Must be in lower case, because the codes it is compared with have been lowered by CodeOf.
  OSType extension;
  Written written;
  // Differs from type where two types share an extension: VQTm is written as .vqt, but a .vqt name
  // reads back as type .vqt. Both .vqt rows give the same answer, so their order does not matter.
  OSType readBack;
};

// The type a ".aiff" name reads as stands in for its five-letter extension.
const TypeRow kTypes[] = {
    {FourCC("Cust"), FourCC(".cus"), Written::Yes, FourCC("Cust")},
    {FourCC("CLot"), FourCC(".cgp"), Written::Yes, FourCC("CLot")},
    {FourCC("CNdx"), FourCC(".cdx"), Written::Yes, FourCC("CNdx")},
    {FourCC("CtLg"), FourCC(".cat"), Written::Yes, FourCC("CtLg")},
    {FourCC("LTmp"), FourCC(".lbl"), Written::Yes, FourCC("LTmp")},
    {FourCC("PLst"), FourCC(".pls"), Written::Yes, FourCC("PLst")},
    {FourCC("QPop"), FourCC(".prp"), Written::Yes, FourCC("QPop")},
    {FourCC("QtLt"), FourCC(".lyt"), Written::Yes, FourCC("QtLt")},
    {FourCC("RBld"), FourCC(".rbd"), Written::Yes, FourCC("RBld")},
    {FourCC("RTF "), FourCC(".rtf"), Written::Yes, FourCC("RTF ")},
    {FourCC("Rept"), FourCC(".rep"), Written::Yes, FourCC("Rept")},
    {FourCC("SkPf"), FourCC(".spf"), Written::Yes, FourCC("SkPf")},
    {FourCC("Synk"), FourCC(".snk"), Written::Yes, FourCC("Synk")},
    {FourCC("TEXT"), FourCC(".txt"), Written::Yes, FourCC("TEXT")},
    {FourCC("Todo"), FourCC(".tdo"), Written::Yes, FourCC("Todo")},
    {FourCC("zLog"), FourCC(".zlg"), Written::Yes, FourCC("zLog")},
    {FourCC("VQTm"), FourCC(".vqt"), Written::Yes, FourCC(".vqt")},
    {FourCC(".vqt"), FourCC(".vqt"), Written::Yes, FourCC(".vqt")},
    {FourCC(".vqe"), FourCC(".vqe"), Written::Yes, FourCC(".vqe")},
    {FourCC(".vqx"), FourCC(".vqx"), Written::Yes, FourCC(".vqx")},
    {FourCC(".htm"), FourCC(".htm"), Written::Yes, FourCC(".htm")},
    {FourCC("QMal"), FourCC(".mlc"), Written::No, FourCC("QMal")},
    {FourCC(".csv"), FourCC(".csv"), Written::AppendOnly, FourCC(".csv")},
    {FourCC("aiff"), FourCC("aiff"), Written::No, FourCC("aiff")},
    // Plug-ins: export and import translators, postcode look-ups, handheld
    // synchronisation and caller-ID devices. The program never names one.
    {FourCC("VNtx"), FourCC("vntx"), Written::No, FourCC("VNtx")},
    {FourCC("PsPg"), FourCC("pspg"), Written::No, FourCC("PsPg")},
    {FourCC("HhPg"), FourCC("hhpg"), Written::No, FourCC("HhPg")},
    {FourCC("CPlg"), FourCC("cplg"), Written::No, FourCC("CPlg")},
};

const TypeRow* RowOfType(OSType type) {
  for (const TypeRow& row : kTypes)
    if (row.type == type) return &row;
  return nullptr;
}

// Packs the characters with the first in the highest byte, so ".CUS" and ".cus" both give '.cus'.
// The cast to unsigned char keeps a byte above 0x7F from being sign-extended over the characters
// already packed.
OSType CodeOf(std::string_view four) {
  OSType code = 0;
  for (char c : four) code = code << 8 | static_cast<unsigned char>(ToLowerChar(c));
  return code;
}

OSType LowerCode(OSType code) {
  char text[5];
  FileType2String(code, text);
  return CodeOf(std::string_view(text, 4));
}

// The five-character ending is tried first, but counts only for html or an extension in the table.
// "song.aiff" gives 'aiff'; "notes.text" matches no row, has no full stop four from the end, and
// gives 0.
OSType TypeOfName(std::string_view name) {
  const std::size_t n = name.size();
  if (n >= 5 && name[n - 5] == '.') {
    OSType last = CodeOf(name.substr(n - 4));
    if (last == FourCC("html")) return FourCC(".htm");
    // The table's four-letter extensions stand for themselves.
    for (const TypeRow& row : kTypes)
      if (row.extension == last) return last;
  }
  if (n >= 4 && name[n - 4] == '.') return CodeOf(name.substr(n - 4));
  return 0;
}

}  // namespace

OSType Path2FileType(const char* name) { return TypeOfName(name); }

OSType FName2FileType(ConstStringPtr name) { return TypeOfName(plat::PStringView(name)); }

void FileType2String(OSType type, char* out) {
  for (int i = 0; i < 4; ++i) out[i] = ToLowerChar(static_cast<char>(type >> (24 - 8 * i)));
  out[4] = 0;
}

OSType MacFileType2PC(OSType type) {
  const TypeRow* row = RowOfType(type);
  return row && row->written == Written::Yes ? row->extension : 0;
}

// A code of 0, from a name without a usable ending, matches no row and so gives 0 again.
OSType PCFileType2Mac(OSType extension) {
  for (const TypeRow& row : kTypes)
    if (row.extension == extension) return row.readBack;
  return 0;
}

void AppendFileTypeToName(StringPtr name, OSType type) {
  if (type == 0) return;
  OSType extension = type;
  if (const TypeRow* row = RowOfType(type)) {
    // Types marked No leave the name as it is, without even the cut.
    if (row->written == Written::No) return;
    extension = row->extension;
  }
  extension = LowerCode(extension);
  // Compares what the name reads as, not its letters, so "page.html" already counts as having .htm
  // and gets no second extension.
  if (FName2FileType(name) == extension) return;
  // An unknown type such as 'APPL' has become 'appl' by now and is dropped here, before the name
  // is changed.
  if ((extension >> 24) != '.') return;
  std::string text(plat::Utf8Cut(plat::PStringView(name), kMaxNameBeforeExtension));
  char four[5];
  FileType2String(extension, four);
  text += four;
  plat::SetPString(name, text);
}

// The three-letter form is tested first, and one ending at most is removed: "a.b.txt" becomes
// "a.b".
long GetFileMainName(char* name) {
  const long n = long(std::strlen(name));
  if (n >= 4 && name[n - 4] == '.')
    name[n - 4] = 0;
  else if (n >= 5 && name[n - 5] == '.')
    name[n - 5] = 0;
  return n;
}

// The characters of a Pascal string start at index 1, so the full stop of ".cus" is at n - 3. Only
// the length byte changes; the old characters stay behind it.
void GetFileMainName(StringPtr name) {
  const int n = name[0];
  if (n >= 4 && name[n - 3] == '.')
    name[0] = static_cast<unsigned char>(n - 4);
  else if (n >= 5 && name[n - 4] == '.')
    name[0] = static_cast<unsigned char>(n - 5);
}

void Path2VolName(const char* path, StringPtr volume) {
  std::string_view text(path);
  std::string out(text.substr(0, text.find_first_of(":\\")));
  // 253 bytes and the two added here make 255, the most a length byte can count.
  out = std::string(plat::Utf8Cut(out, 253)) + ":\\";
  plat::SetPString(volume, out);
}

OSErr Path2FileName(const char* path, StringPtr name) {
  std::string_view text(path);
  std::size_t at = text.rfind('\\');
  if (at == std::string_view::npos) return plat::nsvErr;
  // A path that ends in a backslash gives an empty name and still noErr.
  plat::SetPString(name, text.substr(at + 1));
  return plat::noErr;
}

// Works byte by byte and keeps the length. The three characters are ASCII, which never occurs
// inside a multi-byte UTF-8 character.
void FixIllegalFileChars(StringPtr name) {
  for (int i = 1; i <= name[0]; ++i) {
    if (name[i] == ':') name[i] = ';';
    else if (name[i] == '/') name[i] = '-';
    else if (name[i] == '\\') name[i] = '_';
  }
}

void InstallFileTypeResolver() {
  // When the extension is unknown the lambda returns false and leaves both outputs untouched.
  plat::SetFileTypeResolver([](std::string_view name, OSType* type, OSType* creator) {
    OSType mapped = PCFileType2Mac(TypeOfName(name));
    if (!mapped) return false;
    *type = mapped;
    *creator = 0;
    return true;
  });
}
