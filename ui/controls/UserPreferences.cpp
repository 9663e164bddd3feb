#include "ui/controls/UserPreferences.h"

UserPreferences* gUserPreferences = nullptr;
