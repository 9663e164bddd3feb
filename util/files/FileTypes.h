#pragma once
// File types and the name extensions that stand for them on computers that
// know a file's kind by its name. One table drives every mapping:
//
//   type    extension  written with a name   read back as
//   Cust    .cus       yes                  Cust
//   CLot    .cgp       yes                  CLot
//   CNdx    .cdx       yes                  CNdx
//   CtLg    .cat       yes                  CtLg
//   LTmp    .lbl       yes                  LTmp
//   PLst    .pls       yes                  PLst
//   QPop    .prp       yes                  QPop
//   QtLt    .lyt       yes                  QtLt
//   RBld    .rbd       yes                  RBld
//   "RTF "  .rtf       yes                  "RTF "
//   Rept    .rep       yes                  Rept
//   SkPf    .spf       yes                  SkPf
//   Synk    .snk       yes                  Synk
//   TEXT    .txt       yes                  TEXT
//   Todo    .tdo       yes                  Todo
//   zLog    .zlg       yes                  zLog
//   VQTm    .vqt       yes                  .vqt
//   .vqt    .vqt       yes                  .vqt
//   .vqe    .vqe       yes                  .vqe
//   .vqx    .vqx       yes                  .vqx
//   .htm    .htm       yes                  .htm
//   QMal    .mlc       no                   QMal
//   .csv    .csv       AppendFileTypeToName only
//   aiff    .aiff      no                   aiff
//   VNtx    .vntx      no                   VNtx
//   PsPg    .pspg      no                   PsPg
//   HhPg    .hhpg      no                   HhPg
//   CPlg    .cplg      no                   CPlg
//
// An extension code is a full stop and three lower-case letters packed as a
// four-character code (".cus"); some of them serve as file types of their
// own. Names are UTF-8; every cut falls on a character boundary.

#include "framework/core/Toolbox.h"
#include "util/files/FileRef.h"

// Names that get an extension are cut to this many bytes first, so that
// with the extension they stay within a stored name's limit.
constexpr std::size_t kMaxNameBeforeExtension = kFileRefNameBytes - 4;

// The kind a name's ending tells: ".html" gives ".htm", ".aiff" gives
// 'aiff' (and the plug-ins' ".vntx" 'vntx' and so on), any other full stop and three characters give that extension
// code in lower case; anything else 0.
OSType Path2FileType(const char* name);
OSType FName2FileType(ConstStringPtr name);
// The four characters in lower case and a terminating 0 (5 bytes).
void FileType2String(OSType type, char* out);
// The extension the table writes for a type, or 0.
OSType MacFileType2PC(OSType type);
// The type the table reads back for an extension code, or 0.
OSType PCFileType2Mac(OSType extension);
// Adds the type's extension unless the name already ends with it. A type
// the table does not know is taken as an extension code as it stands;
// only one that starts with a full stop is added. The name is cut to
// kMaxNameBeforeExtension bytes first.
void AppendFileTypeToName(StringPtr name, OSType type);
// Cuts ".abc" or ".abcd" off the end, in place. The zero-terminated form
// answers the length before the cut.
long GetFileMainName(char* name);
void GetFileMainName(StringPtr name);

// From a path written the PC way ("C:\Data\file"): the part before the
// first colon or backslash followed by ":\" (only ":\" when the path starts
// with a colon).
void Path2VolName(const char* path, StringPtr volume);
// The name after the last backslash, and 0; nsvErr (-35) without one.
OSErr Path2FileName(const char* path, StringPtr name);
// In place: ':' becomes ';', '/' becomes '-', '\' becomes '_'.
void FixIllegalFileChars(StringPtr name);

// Lets the file service give files without stored finder information the
// type their name's extension stands for (creator 0). Called once at
// start-up.
void InstallFileTypeResolver();
