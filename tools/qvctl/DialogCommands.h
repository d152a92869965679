#pragma once

#include "Commands.h"

namespace qvctl {

// message TEXT [--title T] [--icon NAME|N] [--default N] [--check TEXT [--checked]]
// The server's message window; prints the pressed button's number (and,
// with --check, the box's state) and exits with that number (0: closed).
Action prepareMessage(const QStringList& args);

// msgbox TEXT [--title T] [--buttons SET|N] [--icon NAME|N] [--default N] [--modeless]
// The desktop's message box; prints "Yes (6)" and exits with the result.
// --modeless shows the message window and returns at once (status 0).
Action prepareMsgBox(const QStringList& args);

// web N [ADDRESS]: opens the suite's web page N, or ADDRESS with 0.
Action prepareWeb(const QStringList& args);

// folder [--title T]: prints the chosen folder; status 1 when cancelled.
Action prepareFolder(const QStringList& args);

}  // namespace qvctl
