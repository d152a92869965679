/*
 * Shows an application-modal directory chooser starting in the home folder and suspends the
 * calling task until the dialog finishes. The chosen path is filled in inside the resume callback.
 */
#include "platform/qt/QtFolderDialog.h"

#include "core/Tasks.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

#include <memory>

namespace qv::platform {

std::optional<QString> QtFolderDialog::chooseFolder(const QString& title)
{
    auto dialog = std::make_unique<QFileDialog>(nullptr, title, QDir::homePath());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::ApplicationModal);
    std::optional<QString> chosen;
    tasks::suspend([&](const tasks::Resume& resume) {
        QObject::connect(dialog.get(), &QDialog::finished, dialog.get(), [&, resume](int result) {
            resume([&] {
                const QList<QUrl> urls = dialog->selectedUrls();
                // A path is returned only for an accepted dialog with exactly one local URL.
                // Cancelling or picking a non-local location leaves the result empty.
                if (result == QDialog::Accepted && urls.size() == 1 && urls.first().isLocalFile())
                    chosen = QDir::cleanPath(urls.first().toLocalFile());
            });
        });
        dialog->open();
        dialog->raise();
        dialog->activateWindow();
    });
    return chosen;
}

}  // namespace qv::platform
