#include "platform/qt/QtUrlOpener.h"

#include "core/Tasks.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace qv::platform {

namespace {

// How long xdg-open may take to decide. Some of the programs it falls back
// to stay in the foreground until the browser ends: one still running then
// has taken the address.
constexpr std::chrono::milliseconds kOpenerDecides{5000};

// Runs xdg-open with the address, suspending the task until it ends or
// kOpenerDecides has passed; true when it took the address (exit status 0,
// or still running).
bool runXdgOpen(const QString& program, const QUrl& url)
{
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // What it says about a failure goes to the server's log.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The process object lives until the opener has ended, also when the
    // task has long gone on.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    bool tookIt = false;
    const bool waited = tasks::suspend([&](const tasks::Resume& resume) {
        QObject::connect(process, &QProcess::finished, process, [resume, &tookIt](int code, QProcess::ExitStatus status) {
            resume([&] { tookIt = status == QProcess::NormalExit && code == 0; });
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [resume](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                resume();
        });
        QTimer::singleShot(kOpenerDecides, process, [resume, &tookIt] { resume([&] { tookIt = true; }); });
        process->start();
    });
    // A caller that has left learns nothing: its wait counts as handed over.
    return tookIt || !waited;
}

}  // namespace

bool QtUrlOpener::open(const QString& address)
{
    if (address.isEmpty())
        return false;
    QUrl url(address, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl::fromUserInput(address);
    if (!url.isValid())
        return false;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || !tasks::inTask())
        return QDesktopServices::openUrl(url);
    return runXdgOpen(xdgOpen, url);
}

}  // namespace qv::platform
