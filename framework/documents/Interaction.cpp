/*
 * Holds the replaceable answer and tests it before the call, since an empty function would throw.
 */
#include "framework/documents/Interaction.h"

std::function<bool()> gRequestInteraction;

bool RequestInteraction() { return !gRequestInteraction || gRequestInteraction(); }
