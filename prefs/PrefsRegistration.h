#pragma once
// Registers what the lower layers make or call through the preferences:
// the maker of the user's preference record, the list factories of its
// mail lists and the setter of the office's several-taxes flag. The application calls it when it is made;
// tests call it themselves.

void RegisterPrefsClasses();
