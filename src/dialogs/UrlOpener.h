#pragma once
// Opens an address in the user's default web browser (or whatever the
// desktop opens it with). The address goes to the desktop's opener as one
// argument, never through a shell command line. Its failure is not
// reported: false only tells the log.

#include <QString>

namespace qv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString& address) = 0;
};

}  // namespace qv
