#pragma once
// Opens an address in the user's default web browser (or whatever the
// desktop opens it with). The address goes to the desktop's opener as one
// argument, never through a shell command line. open() is false when the
// address could not be handed to any program: no opener, or the opener
// reported that it found nothing to open it with. Called in a task it may
// suspend the task while the opener decides.

#include <QString>

namespace qv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString& address) = 0;
};

}  // namespace qv
