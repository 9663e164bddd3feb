#pragma once
// Messages about export translators (string list 2120), shown where the
// translators are found at start-up and where they run.

#include <string_view>

// String list of the translators' messages.
constexpr short kTranslatorMessages = 2120;
// A translator file without a usable description: "^0" the file's name.
constexpr short kTranslatorUnusable = 1;

// Shows entry `index` of the translators' messages with "^0" replaced by
// `name`, through the standard-dialog service; without one (a program that
// shows no dialogs) the message goes to the error log, so it is not lost.
void WarnTranslatorError(std::string_view name, short index);
