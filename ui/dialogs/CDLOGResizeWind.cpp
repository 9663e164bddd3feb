/*
 * Builds its window in the constructor body, so virtual calls made there already reach this
 * MakePanorama.
 */
#include "ui/dialogs/CDLOGResizeWind.h"

CDLOGResizeWind::CDLOGResizeWind(short dialogId, CDirector* director, long id) : CDLOGExtra(id) {
  IDLOGExtra(dialogId, director, id);
}

void CDLOGResizeWind::MakePanorama(bool /*hScroll*/, bool /*vScroll*/, bool /*sizeBox*/) {
  CDLOGExtra::MakePanorama(false, false, false);
}
