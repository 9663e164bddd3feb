/*
 * Holds the single definition of the shared catalogue pointer, which starts null.
 */
#include "catalogue/records/CatalogueDocs.h"

CCatDoc* gCatalogue = nullptr;
