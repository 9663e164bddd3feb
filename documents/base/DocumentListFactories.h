#pragma once
// Registers by name the list factories of the stored classes up to the
// documents: styled text, recent files, synchronisation lists and the
// properties file's lists. Each later layer registers its own the same way.
// Registering twice changes nothing.

void RegisterDocumentListFactories();
