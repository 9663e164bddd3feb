/*
 * Keeps a dropped stream until an idle turn can hand it to the document. Perform ends in Finish
 * once it has installed, failed or found the document gone; Finish deletes the chore, so no member
 * may be touched after it.
 */
#include "ui/drag/CIdleInstall.h"

#include "framework/app/CApplication.h"
#include "framework/documents/CDocument.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragDoc.h"

bool gChoreCurrentlyInstalling = false;

void CIdleInstall::Watcher::RemoveProvider(CCollaborator* provider) {
  CCollaborator::RemoveProvider(provider);
  if (provider == doc) doc = nullptr;
}

CIdleInstall::CIdleInstall(CDocument* doc, CDragDoc* target, Point location, CDBStream* stream)
    : target(target), location(location), stream(stream) {
  // A document closed before the chore runs must never be mistaken for a
  // new one made at the same address: the chore hears it go.
  watcher.doc = doc;
  watcher.DependUpon(doc);
}

CIdleInstall::~CIdleInstall() = default;

void CIdleInstall::Finish() {
  if (gApplication) gApplication->CancelIdleChore(this);
  delete this;
}

void CIdleInstall::Perform(long*) {
  if (DocumentGone()) {
    Finish();
    return;
  }
  CWindow* front = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  // Returning without Finish keeps the chore for a later turn.
  if (gChoreCurrentlyInstalling || (front && front->IsModal())) return;
  gChoreCurrentlyInstalling = true;
  try {
    target->InstallClones(stream.get(), location, true);
  } catch (...) {
    // Lowered before the exception goes on, or later installations would wait for ever.
    gChoreCurrentlyInstalling = false;
    Finish();
    throw;
  }
  gChoreCurrentlyInstalling = false;
  Finish();
}
