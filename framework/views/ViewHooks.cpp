/*
 * Defines the single hook table; every std::function in it starts empty.
 */
#include "framework/views/ViewHooks.h"

ViewHooks gViewHooks;
