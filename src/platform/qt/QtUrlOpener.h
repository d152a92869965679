#pragma once
// Opens addresses with the desktop. xdg-open gets the address as its one
// argument; in a task the task waits (a few seconds at most) for its exit
// status, which tells whether it found a program for the address. Without
// xdg-open, or outside a task, QDesktopServices opens it (the portal, or
// the desktop's own opener) and says only whether it could start one. An
// address without a scheme is taken as the desktop's shell would take it
// ("www.example.de" is a web address, "/home/x" a file).

#include "dialogs/UrlOpener.h"

namespace qv::platform {

class QtUrlOpener : public UrlOpener {
public:
    bool open(const QString& address) override;
};

}  // namespace qv::platform
