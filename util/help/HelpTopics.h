#pragma once
// The manual's topics: every window, dialog and page names its help by up
// to three topic ids, which the manual knows by anchor names.

#include <string_view>

// The anchor name of topic `id`, one of ids 1 to 227: letters, digits,
// underscores and hyphens, used both as part of a page's file name and as
// an anchor in it. Empty for 0, a negative id and any id above 227.
std::string_view GetHelpIndexText(short id);
