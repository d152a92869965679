#pragma once
// qv_bffDialog: asks the user for a folder and keeps the answer. The chosen
// path always reads back with a trailing "/" (the separator of the paths
// the server returns), an empty one as "/"; after a cancel bCancel is true.
// Without a display nobody could choose: the dialog counts as cancelled.

#include <QString>

namespace qv {

class FolderDialog;
struct DialogEnvironment;

class FolderPicker {
public:
    void setSTitel(const QString& title) { sTitel_ = title; }
    void StartDDDialog(FolderDialog& dialog, const DialogEnvironment& env);
    // Appends the "/" to the stored value when it lacks one (and keeps it).
    QString sDriveDir();
    bool bCancel() const { return bCancel_; }

private:
    QString sTitel_;
    QString sDriveDir_;
    bool bCancel_ = false;
};

}  // namespace qv
