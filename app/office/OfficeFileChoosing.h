#pragma once
// The program's open and save dialogs as the office uses them: each starts
// in the home folder, where the office's own files live, and accepts files
// named in other computers' manner by their extension.

#include "framework/core/Toolbox.h"
#include "platform/files/Files.h"

// An open dialog takes at most this many types; more are cut.
constexpr short kMaxChooseFileTypes = 20;
// What an alias of an application is; offered wherever an application is.
constexpr OSType kApplicationAliasType = FourCC("adrp");

// The Open command's dialog over the application's own file types (every
// file when it has none). When the user may not be asked, the event that
// asked fails as not handled (FailEvent). True with the file and its type.
bool ChooseFile(plat::FSSpec* spec, OSType* type);

// The save dialog proposing `name` with the type's extension (unless it
// ends with it already), under `prompt` (null or empty: none); the chosen
// name gets the extension too. False when cancelled.
bool GetNewFileName(ConstStringPtr name, plat::FSSpec* spec, OSType type, ConstStringPtr prompt);

// The open dialog for files of the `count` types (every file for none),
// in their order with an application's alias type after each application
// type, cut at kMaxChooseFileTypes in all. True with the file and its type.
bool ChooseTypeFile(plat::FSSpec* spec, OSType* type, const OSType* types, short count);
