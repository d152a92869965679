#pragma once
// A system root for QV_SYSTEM_ROOT with locales of its own: glibc locales
// compiled by localedef into <root>/usr/lib/locale, and the system's locale
// configuration (etc/locale.conf or etc/default/locale) naming them. glibc
// loads locales from its locale path only, so whoever reads them (the test
// itself or the server it starts) needs LOCPATH set to localePath(); the
// system's own locales stay behind it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace qv::test {

class SystemLocaleRoot {
public:
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString localePath() const { return dir_.filePath(QStringLiteral("usr/lib/locale")); }

    static bool haveLocaledef() { return !QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty(); }

    // Compiles locale source `source` ("de_DE") in character set `charmap`
    // as locale `name` ("de_DE.UTF-8"). Returns localedef's complaint, empty
    // on success.
    QString compile(const QString& source, const QString& name, const QString& charmap = QStringLiteral("UTF-8")) const
    {
        QDir().mkpath(localePath());
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::MergedChannels);
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), source, QStringLiteral("-f"), charmap, QDir(localePath()).filePath(name)});
        // Exit status 1: warnings only, the locale is written.
        if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit || localedef.exitCode() > 1)
            return QStringLiteral("localedef %1 failed: %2").arg(name, QString::fromLocal8Bit(localedef.readAll()));
        return {};
    }

    // Writes `content` to the configuration file `relativePath`
    // ("etc/locale.conf" or "etc/default/locale").
    void writeConfiguration(const QString& relativePath, const QByteArray& content) const
    {
        const QString file = dir_.filePath(relativePath);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
    }
    void removeConfiguration(const QString& relativePath) const { QFile::remove(dir_.filePath(relativePath)); }
    // The path of `relativePath` below the root, its folder made: for a test
    // that puts something else than a file there (a FIFO, a link).
    QString configurationPath(const QString& relativePath) const
    {
        const QString file = dir_.filePath(relativePath);
        QDir().mkpath(QFileInfo(file).path());
        return file;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace qv::test
