#pragma once
// The desktop's folder chooser on Qt (QFileDialog for directories, the
// desktop portal's when the platform theme offers it). Shown without a
// nested event loop: the calling task waits for its answer.

#include "dialogs/FolderDialog.h"

namespace qv::platform {

class QtFolderDialog : public FolderDialog {
public:
    std::optional<QString> chooseFolder(const QString& title) override;
};

}  // namespace qv::platform
