#pragma once
// Installs what was dropped on a document at the next idle turn, never
// during the drop: it waits while another installation runs or a modal
// window is in front. It depends on its document and installs nothing once
// that has gone; it deletes itself (and its stream) when done.

#include <memory>

#include "framework/app/CChore.h"
#include "framework/core/CCollaborator.h"
#include "framework/core/Toolbox.h"

class CDBStream;
class CDocument;
class CDragDoc;

// Set while an installation runs.
extern bool gChoreCurrentlyInstalling;

class CIdleInstall : public CChore {
 public:
  // `doc` is the document as a collaborator and `target` the same document
  // as a drop target; the stream is owned from here on.
  CIdleInstall(CDocument* doc, CDragDoc* target, Point location, CDBStream* stream);
  ~CIdleInstall() override;

  void Perform(long* sleep) override;
  bool DocumentGone() const { return !watcher.doc; }

 private:
  // Hears when the document goes.
  class Watcher : public CCollaborator {
   public:
    void RemoveProvider(CCollaborator* provider) override;
    CCollaborator* doc = nullptr;
  };
  void Finish();

  Watcher watcher;
  CDragDoc* target;
  Point location;
  std::unique_ptr<CDBStream> stream;
};
