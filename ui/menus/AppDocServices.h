#pragma once
// What the menus and drops ask of the application object about documents:
// opening a file as a document, a contact inside its group file, and the
// windows that close-all treats apart. The application object implements
// this and sets gAppDocServices to itself when it is made; null until then
// and in tests that install their own.

#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

class CDirector;
class CWindow;

class AppDocServices {
 public:
  virtual ~AppDocServices() = default;
  // Opens the file as a document of `fileType`, or brings it forward when
  // it is open already.
  virtual void OpenFSDocument(const plat::FSSpec& spec, OSType fileType) = 0;
  // Opens the contact with record id `subContactID` in the group file.
  virtual void FindOrOpenSubContactDoc(const FileRef& groupFile, long subContactID) = 0;
  // The tool bar's window, which close-all leaves open; null when none.
  virtual CWindow* GetToolBarWindow() { return nullptr; }
  // When `director` is the user's to-do document: closes all its windows
  // and answers true, with whether they closed in *closed.
  virtual bool CloseToDoDocument(CDirector* /*director*/, bool* /*closed*/) { return false; }
};

extern AppDocServices* gAppDocServices;
