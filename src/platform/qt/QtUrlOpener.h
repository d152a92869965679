#pragma once
// Opens addresses with the desktop (QDesktopServices: the portal, or
// xdg-open with the address as its one argument). An address without a
// scheme is taken as the desktop's shell would take it ("www.example.de" is
// a web address, "/home/x" a file).

#include "dialogs/UrlOpener.h"

namespace qv::platform {

class QtUrlOpener : public UrlOpener {
public:
    bool open(const QString& address) override;
};

}  // namespace qv::platform
