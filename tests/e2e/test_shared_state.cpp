// Process-wide state seen by every client: the settings file (and its
// change through sProgKey), the current user and object IDs.

#include "BusFixture.h"

#include "qv/ClientError.h"
#include "qv/Proxies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qv;

TEST_F(BusFixture, ProgKeyOfOneClientSwitchesTheSettingsFileForAll)
{
    writeSettings(installedSettings() + "SYSTEM=/opt/suite/System\r\n[Allg]\r\nWert=default-datei\r\n");
    writeSettings("[Datei Verzeichnisse]\r\nSYSTEM=/srv/ava/System/\r\n[Allg]\r\nWert=ava-datei\r\n", QStringLiteral("AVA.INI"));
    auto a = client();
    auto b = client();
    client::Misc miscB(b);
    QString group = QStringLiteral("Allg"), key = QStringLiteral("Wert"), id = QStringLiteral(" SYSTEM ");
    Variant def = Variant::string(QString());
    EXPECT_EQ(miscB.Vestwin_Eintrag(group, key, def).toText(), QStringLiteral("default-datei"));
    EXPECT_EQ(miscB.WinPfad(id), QStringLiteral("/opt/suite/System/"));

    client::Meter meterA(a);
    meterA.setSProgKey(QStringLiteral("AVA.INI"));
    EXPECT_EQ(meterA.sProgKey(), QStringLiteral("AVA.INI"));
    EXPECT_EQ(miscB.Vestwin_Eintrag(group, key, def).toText(), QStringLiteral("ava-datei"));
    EXPECT_EQ(miscB.WinPfad(id), QStringLiteral("/srv/ava/System/"));
    EXPECT_EQ(id, QStringLiteral(" SYSTEM ")) << "sKennung is left unchanged";

    // A default written through the new file lands there, not in the old one.
    QString neu = QStringLiteral("Neu");
    Variant seven = Variant::string(QStringLiteral("7"));
    EXPECT_EQ(miscB.Vestwin_Eintrag(group, neu, seven), Variant::string(QStringLiteral("7")));
    EXPECT_TRUE(readSettings(QStringLiteral("AVA.INI")).contains("Neu=7"));
    EXPECT_FALSE(readSettings().contains("Neu"));
}

TEST_F(BusFixture, SettingsWrittenByAnotherProcessAreSeenAtOnce)
{
    auto c = client();
    client::Misc misc(c);
    QString group = QStringLiteral("Zahlen"), key = QStringLiteral("Anteil");
    Variant half = Variant::dbl(0.5);
    EXPECT_NE(misc.Vestwin_Schreiben(group, key, half), 0);
    EXPECT_TRUE(readSettings().contains("Anteil=.5"));

    // Another process (qvctl) writes; our next read sees it.
    ASSERT_EQ(runQvctl({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("Zahlen"), QStringLiteral("Anteil"),
                        QStringLiteral("d:-0.25")}),
              0);
    Variant numeric = Variant::longValue(0);
    EXPECT_EQ(misc.Vestwin_Eintrag(group, key, numeric), Variant::dbl(-0.25));
    // And a file edited behind the server's back, same size, same second.
    writeSettings("[Zahlen]\r\nAnteil=-.75\r\n");
    EXPECT_EQ(misc.Vestwin_Eintrag(group, key, numeric), Variant::dbl(-0.75));
}

TEST_F(BusFixture, UnwritableSettingsFileReportsFailureAndKeepsItsContent)
{
    const QByteArray before = "[Allg]\r\nWert=1\r\n";
    writeSettings(before);
    // Read-only: no write bit for anyone, which is refused even for root.
    ASSERT_TRUE(QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::ReadUser));
    auto c = client();
    client::Misc misc(c);
    QString group = QStringLiteral("Allg"), key = QStringLiteral("Wert");
    Variant value = Variant::longValue(2);
    EXPECT_EQ(misc.Vestwin_Schreiben(group, key, value), 0);
    EXPECT_EQ(readSettings(), before);
}

// Catches a program key such as ..\x.INI that reaches a file outside the
// Windows directory: next to it, or beside the server's working directory
// (inherited from whoever started the bus).
TEST_F(BusFixture, ProgKeyLeadingOutOfTheWindowsDirectoryReadsTheDefaultAndWritesNothing)
{
    const QString unique = QStringLiteral("qv-escape-%1.INI").arg(QCoreApplication::applicationPid());
    auto c = client();
    client::Meter meter(c);
    client::Misc misc(c);
    const QString serverCwd = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(serverPid()));
    ASSERT_FALSE(serverCwd.isEmpty());
    const QStringList places = {QDir(windowsDir()).absoluteFilePath(QStringLiteral("../") + unique),
                                QDir(serverCwd).absoluteFilePath(unique), QDir(serverCwd).absoluteFilePath(QStringLiteral("../") + unique)};

    QString group = QStringLiteral("Allg"), key = QStringLiteral("Wert");
    for (const QString& name : {QStringLiteral("..\\") + unique, QStringLiteral("../") + unique,
                                QStringLiteral("sub/../../") + unique, QStringLiteral("..")}) {
        meter.setSProgKey(name);
        Variant value = Variant::string(QStringLiteral("v"));
        EXPECT_EQ(misc.Vestwin_Schreiben(group, key, value), 0) << qPrintable(name);
        Variant def = Variant::string(QStringLiteral("d"));
        EXPECT_EQ(misc.Vestwin_Eintrag(group, key, def), Variant::string(QStringLiteral("d"))) << qPrintable(name);
    }
    for (const QString& place : places)
        EXPECT_FALSE(QFileInfo::exists(place)) << qPrintable(place);

    // A relative name with the platform's separator stays usable inside.
    ASSERT_TRUE(QDir(windowsDir()).mkpath(QStringLiteral("Sub")));
    meter.setSProgKey(QStringLiteral("Sub\\Prog.INI"));
    Variant value = Variant::string(QStringLiteral("v"));
    EXPECT_EQ(misc.Vestwin_Schreiben(group, key, value), -1);
    EXPECT_EQ(readSettings(QStringLiteral("Sub/Prog.INI")), QByteArray("[Allg]\r\nWert=v\r\n"));
}

TEST_F(BusFixture, CurrentUserIsSharedAndTheLastSetUserWins)
{
    auto a = client();
    auto b = client();
    client::User userA(a);
    client::User userB(b);
    QString n1 = QStringLiteral("Anna"), p1 = QStringLiteral("eins");
    std::int32_t i1 = 1;
    EXPECT_FALSE(userA.SetUser(n1, i1, p1)) << "SetUser answers False, as it always has";
    EXPECT_EQ(userB.sUserName(), QStringLiteral("Anna"));

    // A second client process sets another user: it wins for everyone.
    ASSERT_EQ(runQvctl({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("Bernd"), QStringLiteral("2"), QStringLiteral("zwei")}), 0);
    EXPECT_EQ(userA.sUserName(), QStringLiteral("Bernd"));
    EXPECT_EQ(userA.lUserId(), 2);
    EXPECT_EQ(userB.sUserPasswort(), QStringLiteral("zwei"));
    userB.setLUserId(42);
    EXPECT_EQ(userA.lUserId(), 42);
}

TEST_F(BusFixture, ObjectIdsAreUniqueAcrossClients)
{
    auto a = client();
    auto b = client();
    client::Post postA(a);
    client::Post postB(b);
    QSet<std::int32_t> seen;
    for (int i = 0; i < 20; ++i) {
        seen.insert(postA.GetNewObjectID());
        seen.insert(postB.GetNewObjectID());
    }
    EXPECT_EQ(seen.size(), 40);
    EXPECT_TRUE(seen.contains(1));
}
