// The registry settings through the bus: the client library's members with
// their by-reference parameters, qvctl's registry commands, two servers of
// one user writing to the one store at once, and a damaged store.

#include "BusFixture.h"

#include "qv/Proxies.h"

#include <QDBusMessage>
#include <QFile>
#include <QSet>

#include <vector>

using namespace qv;

namespace {

constexpr std::int32_t kCurrentUser = static_cast<std::int32_t>(0x80000001u);

// Catches by-reference parameters that do not come back (trimmed names, the
// arrays, the counts, eHKey) or that come back changed where they must not.
TEST_F(BusFixture, RegistryMembersGiveTheirByReferenceParametersBack)
{
    auto c = client();
    client::Misc misc(c);
    std::int32_t root = kCurrentUser;
    QString path = QStringLiteral("  Software\\Firma\\Prog "), name = QStringLiteral(" Farbe "), value = QStringLiteral("rot");
    EXPECT_TRUE(misc.Registry_SetEntry(root, path, name, value));
    EXPECT_EQ(path, QStringLiteral("Software\\Firma\\Prog"));
    EXPECT_EQ(name, QStringLiteral("Farbe"));
    EXPECT_EQ(root, kCurrentUser);
    EXPECT_EQ(misc.Registry_GetEntry(root, QStringLiteral("software\\firma\\prog"), QStringLiteral("FARBE")), QStringLiteral("rot"));

    QStringList keys{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    std::int32_t count = 9;
    EXPECT_TRUE(misc.Registry_GetKeys(root, QStringLiteral("Software\\Firma\\Prog"), keys, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keys.size(), 3) << "a key without subkeys leaves sKeys as it was";
    EXPECT_TRUE(misc.Registry_GetKeys(root, QStringLiteral("Software"), keys, count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(keys, QStringList{QStringLiteral("Firma")});

    QStringList entries, values;
    EXPECT_TRUE(misc.Registry_GetEntries(root, path, entries, values, count));
    EXPECT_EQ(entries, QStringList{QStringLiteral("Farbe")});
    EXPECT_EQ(values, QStringList{QStringLiteral("rot")});

    QString software = QStringLiteral(" Software ");
    EXPECT_TRUE(misc.Registry_DeleteKey(root, software));
    EXPECT_EQ(software, QStringLiteral("Software"));
    EXPECT_TRUE(misc.Registry_CreateKey(root, QStringLiteral("Neu\\Mitte\\Blatt")));
    EXPECT_FALSE(misc.Registry_DeleteEntry(root, QStringLiteral("Neu"), QStringLiteral("fehlt")));
}

// Catches option roots that reach the store instead of the settings file,
// and listing on an option root that does not fail.
TEST_F(BusFixture, RegistryOptionRootsReadTheSettingsFile)
{
    writeSettings(installedSettings() + "[GLOBAL\\Druck]\r\nRand=12\r\n");
    auto c = client();
    client::Misc misc(c);
    std::int32_t company = 1, user = 0;
    EXPECT_EQ(misc.Registry_GetEntry(company, QStringLiteral("Druck"), QStringLiteral("Rand")), QStringLiteral("12"));
    QString def = QStringLiteral("3");
    EXPECT_EQ(misc.Registry_GetEntry(user, QStringLiteral("Druck"), QStringLiteral("Neu"), def), QStringLiteral("3"));
    EXPECT_TRUE(readSettings().contains("[Druck]\r\nNeu=3"));
    QStringList keys;
    std::int32_t count = 0;
    EXPECT_FALSE(misc.Registry_GetKeys(user, QStringLiteral("Druck"), keys, count));
}

// Catches qvctl commands that do not reach their member, root names not
// understood, or exit codes that do not follow the result.
TEST_F(BusFixture, QvctlRegistryCommands)
{
    const auto run = [this](const QStringList& args, QString* out = nullptr) {
        return runQvctl(QStringList{QStringLiteral("registry")} + args, out);
    };
    EXPECT_EQ(run({"set", "HKCU", "Software\\Prog", "Farbe", "blau"}), 0);
    EXPECT_EQ(run({"set", "hkey_current_user", "Software\\Prog", "", "standard"}), 0);
    QString out;
    EXPECT_EQ(run({"get", "-2147483647", "Software\\Prog", "farbe"}, &out), 0);
    EXPECT_EQ(out, QStringLiteral("blau\n"));
    EXPECT_EQ(run({"entries", "HKCU", "Software\\Prog"}, &out), 0);
    EXPECT_EQ(out, QStringLiteral("\tstandard\nFarbe\tblau\n"));
    EXPECT_EQ(run({"create", "HKCU", "Software\\Prog\\Unter"}), 0);
    EXPECT_EQ(run({"keys", "HKCU", "Software\\Prog"}, &out), 0);
    EXPECT_EQ(out, QStringLiteral("Unter\n"));
    EXPECT_EQ(run({"delete-entry", "HKCU", "Software\\Prog", "Farbe"}), 0);
    EXPECT_EQ(run({"delete-entry", "HKCU", "Software\\Prog", "Farbe"}), 1);
    EXPECT_EQ(run({"get", "HKCU", "Software\\Prog", "Farbe", "weg"}, &out), 0);
    EXPECT_EQ(out, QStringLiteral("weg\n"));
    EXPECT_EQ(run({"delete-key", "HKCU", "Software"}), 0);
    EXPECT_EQ(run({"keys", "HKCU", ""}, &out), 0);
    EXPECT_EQ(out, QString());
    EXPECT_EQ(run({"set", "user-opt", "Ansicht", "Farbe", "rot"}), 1) << "option roots are not written";
    EXPECT_NE(run({"get", "HKXX", "a", "b"}), 0);
}

// Catches lost writes when two servers of the user (two sessions) write to
// the one store at the same time: each gets 500 writes in flight in waves,
// and every value must be there afterwards.
TEST_F(BusFixture, TwoServersWritingAtOnceLoseNothing)
{
    auto a = client();
    auto b = clientOfAnotherSession();
    const auto ha = a.create(QStringLiteral("qv_Misc"));
    const auto hb = b.create(QStringLiteral("qv_Misc"));
    constexpr int kEach = 500, kWave = 50;
    const QString path = QStringLiteral("Software\\Parallel");
    for (int start = 0; start < kEach; start += kWave) {
        std::vector<qv::client::PendingCall> calls;
        for (int i = start; i < start + kWave; ++i) {
            calls.push_back(startCall(a, ha, QStringLiteral("Registry_SetEntry"),
                                      {Variant::longValue(kCurrentUser), Variant::string(path), Variant::string(QStringLiteral("a%1").arg(i)),
                                       Variant::string(QStringLiteral("va%1").arg(i))}));
            calls.push_back(startCall(b, hb, QStringLiteral("Registry_SetEntry"),
                                      {Variant::longValue(kCurrentUser), Variant::string(path), Variant::string(QStringLiteral("b%1").arg(i)),
                                       Variant::string(QStringLiteral("vb%1").arg(i))}));
        }
        for (auto& call : calls) {
            const qv::wire::BusMessage reply = replyOf(call, 60000);
            ASSERT_EQ(reply.type, qv::wire::BusMessage::Type::Reply) << qPrintable(reply.errorText());
            ASSERT_TRUE(reply.args.value(0).toBool());
        }
    }
    client::Misc misc(a);
    std::int32_t root = kCurrentUser, count = 0;
    QStringList entries, values;
    ASSERT_TRUE(misc.Registry_GetEntries(root, path, entries, values, count));
    EXPECT_EQ(count, 2 * kEach);
    QSet<QString> found;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (values.value(i) == QLatin1Char('v') + entries[i])
            found.insert(entries[i]);
    EXPECT_EQ(found.size(), 2 * kEach);
}

// Catches a damaged store that ends the server, reaches the client as an
// error, or leaves no trace line.
TEST_F(BusFixture, ADamagedRegistryStoreGivesTheDefaultAndATraceLine)
{
    const QString traceFile = windowsDir() + QStringLiteral("/trace.txt");
    writeSettings(installedSettings() + "[Debug]\r\nDebugON=1\r\nSaveDebugIN=" + traceFile.toUtf8() + "\r\n");
    {
        QFile f(registryFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x13'));
    }
    auto c = client();
    client::Misc misc(c);
    std::int32_t root = kCurrentUser;
    QString def = QStringLiteral("def"), path = QStringLiteral("Software"), name = QStringLiteral("Wert"), value = QStringLiteral("1");
    EXPECT_EQ(misc.Registry_GetEntry(root, path, name, def), QStringLiteral("def"));
    EXPECT_FALSE(misc.Registry_SetEntry(root, path, name, value));
    QFile trace(traceFile);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains("qv.registry: modRegistrySystem.Registry_GetEntry"));
    EXPECT_GT(serverPid(), 0) << "the server still runs";
}

}  // namespace
