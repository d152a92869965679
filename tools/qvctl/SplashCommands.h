#pragma once

#include "Commands.h"

namespace qvctl {

// splash [--app N] [--name NAME] [--title T] [--version MAJOR.MINOR.REV] [--no-object]
// Shows the splash window as a starting application does (with an
// application object made of --title and --version unless --no-object),
// prints "shown", and when standard input ends calls BootInfo_Unload (the
// splash goes a second later) and exits with status 0.
Action prepareSplash(const QStringList& args);

// about [--title T] [--version MAJOR.MINOR.REV] [--name NAME] [--app N] [--no-object]
// Shows the about window for an application object made of --title and
// --version, prints "shown", and when standard input ends unloads the
// window (AppInfo_Unload) and exits with status 0. The window closes by
// itself when the user presses OK; the command cannot see that and keeps
// waiting for the end of its input.
Action prepareAbout(const QStringList& args);

}  // namespace qvctl
