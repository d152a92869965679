// qv-idl OUTDIR: writes one introspection document per public class
// (qv_Runtime._<class>.xml, with its event interface where it has one) and
// the factory's and the session object's, generated from the slot tables.

#include "automation/Introspection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool write(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text.toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv-idl OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    bool ok = true;
    for (const qv::iface::Interface* itf : qv::iface::classInterfaces())
        ok &= write(out.filePath(itf->busName() + QStringLiteral(".xml")), qv::iface::objectNodeXml(*itf));
    const QString header = QStringLiteral(
        "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node name=\"/qv_Runtime\">\n");
    ok &= write(out.filePath(QStringLiteral("qv_Runtime.Factory.xml")), header + qv::iface::factoryInterfaceXml() + QStringLiteral("</node>\n"));
    QString session = header;
    session.replace(QLatin1String("\"/qv_Runtime\""), QLatin1String("\"/qv_Runtime/Session\""));
    ok &= write(out.filePath(QStringLiteral("qv_Runtime.Session.xml")), session + qv::iface::sessionInterfaceXml() + QStringLiteral("</node>\n"));
    return ok ? 0 : 1;
}
