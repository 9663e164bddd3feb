#pragma once
// Help opens the manual in the user's browser: the copy installed in the
// home folder ("manual/pro/index.html") when there is one, else the
// manual on the web. Every help command of every window calls GoToHelp.

#include "platform/types.h"

// The web manual's address, a string resource.
constexpr short kWebManualAddress = 2400;
// String list 2002: 77 the local manual could not be opened; open the one
// on the web (^0) instead?
constexpr short kLocalManualFailed = 77;

// True, with `spec` naming the local manual's "index.html", when the home
// folder holds the folder "manual", it the folder "pro" and that the file
// "index.html"; false when any of the three is missing. The home folder is
// the office application's, else the platform's.
bool FindManualRootDir(plat::FSSpec* spec);

// Opens the manual at a topic: up to three topic ids (GetHelpIndexText),
// chapter, section and subsection, 0 where there is none.
//
// Chapter 0 opens the local manual's index page itself. Otherwise the
// index page is copied with its two placeholders pointing at the chapter's
// table of contents and at the topic's page, as "help/index2.html" in the
// user's cache folder: the manual's own folder may belong to another user
// or be shared by the whole office, so nothing is written there. The copy
// gets a <base> element naming the manual's folder so that its relative
// links still lead there. Without a local manual the web manual opens, the
// topic given in its query ("chapter", "section", "sub").
//
// Nothing is raised to the caller: a local manual that cannot be read,
// copied or addressed is reported (2002 item 77 and the explanation of the
// error) with the offer to open the web manual instead.
void GoToHelp(short chapter, short section, short subsection);
