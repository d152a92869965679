#pragma once
// The desktop's folder chooser: file-system folders only, the caller's text
// shown with it. The calling task waits while it is open (other clients are
// served); a waiting task whose client left gets "cancelled".

#include <QString>

#include <optional>

namespace qv {

class FolderDialog {
public:
    virtual ~FolderDialog() = default;
    // The chosen folder's path; nullopt when the user cancelled or chose
    // something that is no local folder. Suspends the calling task while
    // the chooser is open (core/Tasks.h).
    virtual std::optional<QString> chooseFolder(const QString& title) = 0;
};

}  // namespace qv
