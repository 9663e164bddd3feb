#pragma once
// Whether the user may be asked something now (a dialog or an alert): not,
// say, while an Apple event is handled that allows no interaction. The
// application installs its answer; while none is installed the user may be
// asked.

#include <functional>

extern std::function<bool()> gRequestInteraction;

bool RequestInteraction();
