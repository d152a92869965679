/*
 * Reads the resident-memory lines of /proc/<pid>/status into one struct; a field stays -1 when the
 * file cannot be opened or its line is absent.
 */
#pragma once
// Memory figures of a process from /proc/<pid>/status, in kB.

#include <QFile>
#include <QString>

namespace bench {

struct ProcMemory {
    qint64 vmRssKb = -1;
    qint64 rssAnonKb = -1;
    qint64 rssFileKb = -1;
    qint64 vmHwmKb = -1;  // peak resident size
};

inline ProcMemory readProcMemory(qint64 pid)
{
    ProcMemory m;
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return m;
    // Takes the first word after the colon: "VmRSS:   12345 kB" gives 12345, and a value that does
    // not parse gives 0.
    const auto field = [](const QByteArray& line) { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong(); };
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            m.vmRssKb = field(line);
        else if (line.startsWith("RssAnon:"))
            m.rssAnonKb = field(line);
        else if (line.startsWith("RssFile:"))
            m.rssFileKb = field(line);
        else if (line.startsWith("VmHWM:"))
            m.vmHwmKb = field(line);
    }
    return m;
}

}  // namespace bench
