/*
 * Leaves the array as it was and shows no alert.
 */
#include "contacts/window/CollectOpenDocs.h"

void CollectOpenDocs(CArray* /*documents*/, unsigned long /*fileType*/) {}
