#pragma once
// The open default catalogue, once the user has opened it; null means it
// is looked up again on next use. The document class is the catalogue
// layer's, above the records.

class CCatDoc;
extern CCatDoc* gCatalogue;
