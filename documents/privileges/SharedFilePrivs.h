#pragma once
// The rights records of the office's shared data files as the properties
// file reads and writes them: through the file's document when the program
// has it open (a second open of the same file would share, and on closing
// drop, that document's locks), else through a document opened for the
// one call.

#include <memory>

#include "documents/privileges/CPropsPrivileges.h"

class CMultiUserDoc;
class CPropsDoc;

class CSharedFilePrivs : public FilePrivsFiles {
 public:
  explicit CSharedFilePrivs(CPropsDoc* props);
  bool FileExists(const FileRef& file) override;
  FilePrivsState ReadFilePrivs(const FileRef& file, unsigned long fileType, CFilePrivUsers* privs) override;
  void WriteFilePrivs(const FileRef& file, unsigned long fileType, CFilePrivUsers* privs, bool remove) override;

  // How many documents were opened for a call, for the tests.
  long OpenedHere() const { return openedHere; }

 private:
  // The file's open document, or one opened into `opened`.
  CMultiUserDoc* DocOf(const FileRef& file, unsigned long fileType, std::unique_ptr<CMultiUserDoc>* opened);

  CPropsDoc* props;  // not owned
  long openedHere = 0;
};
