/*
 * Runs the folder chooser and keeps its answer; a missing display, a cancel and an empty path all
 * end as a cancel.
 */
#include "dialogs/FolderPicker.h"

#include "dialogs/DialogEnvironment.h"
#include "dialogs/DialogsLog.h"
#include "dialogs/FolderDialog.h"

namespace qv {

void FolderPicker::StartDDDialog(FolderDialog& dialog, const DialogEnvironment& env)
{
    std::optional<QString> chosen;
    if (env.unattended && env.unattended())
        qCWarning(lcDialogs).noquote() << "folder dialog without a display, counted as cancelled:" << sTitel_.left(500);
    else
        chosen = dialog.chooseFolder(sTitel_);
    // A cancel clears the stored folder, so sDriveDir then reads back as "/".
    bCancel_ = !chosen || chosen->isEmpty();
    sDriveDir_ = bCancel_ ? QString() : *chosen;
}

QString FolderPicker::sDriveDir()
{
    if (!sDriveDir_.endsWith(QLatin1Char('/')))
        sDriveDir_ += QLatin1Char('/');
    return sDriveDir_;
}

}  // namespace qv
