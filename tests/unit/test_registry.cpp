// The registry settings over the in-memory store: the seven operations on
// the platform roots, the option roots read from the settings file, and
// what a store that cannot be used gives.

#include "ConfigTestSupport.h"
#include "FakeRegistryStore.h"
#include "LogCapture.h"

#include "config/Settings.h"
#include "registry/Registry.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::registry;
using test::FakeRegistryStore;

namespace {

const QString kTitle = QStringLiteral("An den Entwickler...");
const QString kText = QStringLiteral("Diese Funktion ist noch nicht Funktionsfähig....   ");

class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() { QDir().mkpath(dir.filePath(QStringLiteral("win"))); }

    QString iniPath() const { return dir.filePath(QStringLiteral("win/ZELscript.INI")); }

    QTemporaryDir dir;
    test::ScopedEnv winDir{"QV_WINDIR", dir.filePath(QStringLiteral("win")).toLocal8Bit()};
    test::ScriptedErrorReporter reporter;
    Settings settings{[] { return QString(); }, reporter};
    test::RecordingMessageBox box;
    FakeRegistryStore store;
    Registry reg{store, settings, box};
    std::int32_t cu = HKEY_CURRENT_USER;
};

// Catches an option root read from the wrong group (company options
// without "GLOBAL\", system options prefixed for "Datei Verzeichnisse").
TEST_F(RegistryTest, OptionRootsReadTheirSettingsGroups)
{
    test::writeBytes(iniPath(),
                     "[Ansicht]\r\nFarbe=user\r\n[GLOBAL\\Ansicht]\r\nFarbe=company\r\n[SYSTEM\\Ansicht]\r\nFarbe=system\r\n"
                     "[Datei Verzeichnisse]\r\nSYSTEM=/opt/suite/System/\r\n[SYSTEM\\Datei Verzeichnisse]\r\nSYSTEM=falsch\r\n");
    struct Case {
        std::int32_t root;
        QString path, entry, expected;
    };
    const Case cases[] = {
        {HKEY_QV_USER_OPT, "Ansicht", "Farbe", "user"},
        {HKEY_QV_COMPANY_OPT, "Ansicht", "Farbe", "company"},
        {HKEY_QV_SYSTEM_OPT, "Ansicht", "Farbe", "system"},
        {HKEY_QV_SYSTEM_OPT, "Datei Verzeichnisse", "SYSTEM", "/opt/suite/System/"},
        {HKEY_QV_SYSTEM_OPT, "datei verzeichnisse", "SYSTEM", "/opt/suite/System/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg.Registry_GetEntry(c.root, c.path, c.entry, QStringLiteral("def")), c.expected) << c.root << " " << qPrintable(c.path);
    EXPECT_TRUE(store.keys.isEmpty()) << "option roots never reach the registry store";
}

// Catches a read of an option root that does not write a missing entry's
// default into the settings file (as every settings read does), or one that
// writes an empty default.
TEST_F(RegistryTest, OptionRootWritesTheDefaultOfAMissingEntry)
{
    EXPECT_EQ(reg.Registry_GetEntry(HKEY_QV_COMPANY_OPT, QStringLiteral("Druck"), QStringLiteral("Rand"), QStringLiteral("10")),
              QStringLiteral("10"));
    EXPECT_TRUE(test::readBytes(iniPath()).contains("[GLOBAL\\Druck]\r\nRand=10")) << test::readBytes(iniPath()).constData();
    EXPECT_EQ(reg.Registry_GetEntry(HKEY_QV_USER_OPT, QStringLiteral("Druck"), QStringLiteral("Leer"), QString()), QString());
    EXPECT_FALSE(test::readBytes(iniPath()).contains("Leer"));
    EXPECT_EQ(reg.Registry_GetEntry(7, QStringLiteral("Druck"), QStringLiteral("Rand"), QStringLiteral("d")), QStringLiteral("d"))
        << "an option root the suite does not define reads nothing";
}

// Catches an option root that lists or deletes anything, shows the wrong
// box or returns True.
TEST_F(RegistryTest, OptionRootsRefuseListingAndDeletingKeysWithAMessage)
{
    QStringList keys{QStringLiteral("bleibt")};
    std::int32_t count = 5;
    QString name = QStringLiteral(" Ansicht ");
    EXPECT_FALSE(reg.Registry_GetKeys(HKEY_QV_USER_OPT, QStringLiteral("Ansicht"), keys, count));
    EXPECT_FALSE(reg.Registry_DeleteKey(HKEY_QV_SYSTEM_OPT, name));
    ASSERT_EQ(box.calls.size(), 2);
    for (const auto& call : box.calls) {
        EXPECT_EQ(call.text, kText);
        EXPECT_EQ(call.title, kTitle);
        EXPECT_EQ(call.style, mb::Critical);
    }
    EXPECT_EQ(keys, QStringList{QStringLiteral("bleibt")});
    EXPECT_EQ(count, 5);
    EXPECT_EQ(name, QStringLiteral(" Ansicht "));
}

// Catches option roots that reach the store in the other four operations
// or a count left as it came.
TEST_F(RegistryTest, OptionRootsFailTheOtherFourOperations)
{
    for (std::int32_t root : {HKEY_QV_USER_OPT, HKEY_QV_COMPANY_OPT, HKEY_QV_SYSTEM_OPT}) {
        QString path = QStringLiteral("Ansicht"), name = QStringLiteral("Farbe");
        QStringList entries, values;
        std::int32_t count = 3;
        EXPECT_FALSE(reg.Registry_SetEntry(root, path, name, QStringLiteral("rot")));
        EXPECT_FALSE(reg.Registry_CreateKey(root, QStringLiteral("Ansicht")));
        EXPECT_FALSE(reg.Registry_GetEntries(root, QStringLiteral("Ansicht"), entries, values, count));
        EXPECT_EQ(count, 0);
        EXPECT_FALSE(reg.Registry_DeleteEntry(root, QStringLiteral("Ansicht"), QStringLiteral("Farbe")));
    }
    EXPECT_TRUE(store.keys.isEmpty());
    EXPECT_TRUE(box.calls.isEmpty());
}

// Catches a key without subkeys that clears or shrinks sKeys, and a listing
// that keeps elements of a longer array beyond what it found.
TEST_F(RegistryTest, GetKeysResizesTheArrayToWhatItFound)
{
    store.addKey(cu, QStringLiteral("Software\\Leer"));
    store.addKey(cu, QStringLiteral("Software\\Voll\\B"));
    store.addKey(cu, QStringLiteral("Software\\Voll\\A"));
    QStringList keys{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    std::int32_t count = 9;
    EXPECT_TRUE(reg.Registry_GetKeys(cu, QStringLiteral("Software\\Leer"), keys, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keys, (QStringList{"x", "y", "z"}));

    EXPECT_TRUE(reg.Registry_GetKeys(cu, QStringLiteral("software\\VOLL"), keys, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(keys, (QStringList{"A", "B"}));

    count = 4;
    EXPECT_TRUE(reg.Registry_GetKeys(cu, QStringLiteral("Software\\Fehlt"), keys, count)) << "a missing key has no subkeys";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(store.openKeys, 0);
    EXPECT_TRUE(store.wrongAccess.isEmpty());
}

// Catches an enumeration error taken for the end of the list.
TEST_F(RegistryTest, GetKeysFailsWhenTheListingFails)
{
    store.addKey(cu, QStringLiteral("Software\\Voll\\A"));
    store.failEnumeration = true;
    QStringList keys;
    std::int32_t count = 0;
    test::LogCapture log;
    EXPECT_FALSE(reg.Registry_GetKeys(cu, QStringLiteral("Software\\Voll"), keys, count));
    EXPECT_EQ(log.warnings().size(), 1);
    EXPECT_EQ(store.openKeys, 0);
}

// Catches a creation that stops early, trims the wrong side, goes past an
// empty level or reports an existing key as a failure.
TEST_F(RegistryTest, CreateKeyMakesEveryLevelUpToTheFirstEmptyOne)
{
    EXPECT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Software\\Firma\\Programm")));
    EXPECT_TRUE(store.exists(cu, QStringLiteral("Software\\Firma\\Programm")));
    EXPECT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("SOFTWARE\\firma\\Programm"))) << "existing levels count as created";

    EXPECT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Neu  \\ Mitte \\\\Danach")));
    EXPECT_TRUE(store.exists(cu, QStringLiteral("Neu\\Mitte")));
    EXPECT_FALSE(store.exists(cu, QStringLiteral("Neu\\Mitte\\Danach")));
    EXPECT_FALSE(store.exists(cu, QStringLiteral("Danach")));

    EXPECT_FALSE(reg.Registry_CreateKey(cu, QString()));
    EXPECT_FALSE(reg.Registry_CreateKey(cu, QStringLiteral("\\Software")));
    EXPECT_FALSE(reg.Registry_CreateKey(static_cast<std::int32_t>(0x80000010u), QStringLiteral("A"))) << "unknown root";
    EXPECT_EQ(store.openKeys, 0);
    EXPECT_TRUE(store.wrongAccess.isEmpty());
}

// Catches a delete that leaves subkeys behind, deletes a sibling, or works
// on the untrimmed name.
TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTree)
{
    for (const char* path : {"Software\\Alt\\A\\A1", "Software\\Alt\\A\\A2\\tief", "Software\\Alt\\B", "Software\\Altbleibt"})
        store.addKey(cu, QString::fromLatin1(path));
    store.addValue(cu, QStringLiteral("Software\\Alt\\A"), QStringLiteral("Wert"), QStringLiteral("1"));
    QString name = QStringLiteral("  Software\\Alt ");
    EXPECT_TRUE(reg.Registry_DeleteKey(cu, name));
    EXPECT_EQ(name, QStringLiteral("Software\\Alt")) << "blanks are removed in the caller's variable";
    EXPECT_FALSE(store.exists(cu, QStringLiteral("Software\\Alt")));
    EXPECT_TRUE(store.exists(cu, QStringLiteral("Software\\Altbleibt")));
    EXPECT_EQ(store.keys.size(), 2);  // Software and Software\Altbleibt
    EXPECT_FALSE(reg.Registry_DeleteKey(cu, name)) << "it is gone";
    QString blank = QStringLiteral("   ");
    EXPECT_FALSE(reg.Registry_DeleteKey(cu, blank));
    EXPECT_EQ(store.openKeys, 0);
    EXPECT_TRUE(store.wrongAccess.isEmpty());
}

// Catches a path deeper than a store takes that is created level by level
// up to the limit before it fails (or taken whole), and the deepest allowed
// path refused.
TEST_F(RegistryTest, APathDeeperThanTheLimitCreatesNothing)
{
    const auto pathOf = [](int levels) {
        QStringList parts;
        for (int i = 0; i < levels; ++i)
            parts << QStringLiteral("k%1").arg(i);
        return parts.join(QLatin1Char('\\'));
    };
    for (const int levels : {kMaxKeyDepth, kMaxKeyDepth + 1}) {
        const bool taken = levels <= kMaxKeyDepth;
        QString path = pathOf(levels), name = QStringLiteral("Wert"), top = QStringLiteral("k0");
        EXPECT_EQ(reg.Registry_CreateKey(cu, path), taken) << levels;
        EXPECT_EQ(reg.Registry_SetEntry(cu, path, name, QStringLiteral("x")), taken) << levels;
        EXPECT_EQ(store.exists(cu, top), taken) << levels;
        EXPECT_EQ(reg.Registry_GetEntry(cu, path, name, QStringLiteral("def")), taken ? QStringLiteral("x") : QStringLiteral("def"));
        EXPECT_EQ(reg.Registry_DeleteKey(cu, top), taken) << levels;
        EXPECT_TRUE(store.keys.isEmpty()) << levels;
    }
    EXPECT_EQ(store.openKeys, 0);
}

// Catches an empty name that reads a value named "" wrongly, a value read
// past its NUL, a long value read beyond the fixed buffer, and a refused
// name check that still reads.
TEST_F(RegistryTest, GetEntryReadsNamedAndDefaultValues)
{
    store.addValue(cu, QStringLiteral("Software\\Prog"), QString(), QStringLiteral("standard"));
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("Farbe"), QStringLiteral("rot"));
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("Nul"), QStringLiteral("vor") + QChar(0) + QStringLiteral("nach"));
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("Lang255"), QString(255, QLatin1Char('x')));
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("Lang256"), QString(256, QLatin1Char('x')));
    struct Case {
        QString path, name, expected;
    };
    const Case cases[] = {
        {"Software\\Prog", "", "standard"},
        {"Software\\Prog", "(Standard)", "standard"},
        {" Software\\Prog ", "  FARBE ", "rot"},
        {"Software\\Prog", "Nul", "vor"},
        {"Software\\Prog", "Lang255", QString(255, QLatin1Char('x'))},
        {"Software\\Prog", "Lang256", "def"},
        {"Software\\Prog", "Fehlt", "def"},
        {"Software\\Fehlt", "Farbe", "def"},
        {"", "Farbe", "def"},
        {"Software\\\\Prog", "Farbe", "def"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg.Registry_GetEntry(cu, c.path, c.name, QStringLiteral("def")), c.expected) << qPrintable(c.name);
    EXPECT_EQ(store.openKeys, 0);
    EXPECT_TRUE(store.wrongAccess.isEmpty());
}

// Catches a write that does not create the missing path, writes "(Standard)"
// as a named value, or leaves the caller's variables untrimmed.
TEST_F(RegistryTest, SetEntryCreatesThePathAndTrimsTheCallersNames)
{
    QString path = QStringLiteral(" Software\\Neu\\Tief "), name = QString();
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("eins")));
    EXPECT_EQ(path, QStringLiteral("Software\\Neu\\Tief"));
    EXPECT_EQ(name, QStringLiteral("(Standard)"));
    EXPECT_EQ(store.valueOf(cu, path, QString()), QStringLiteral("eins"));

    name = QStringLiteral(" Farbe  ");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral(" mit Blanks ")));
    EXPECT_EQ(name, QStringLiteral("Farbe"));
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QStringLiteral("farbe"), {}), QStringLiteral(" mit Blanks ")) << "values keep their blanks";

    QString empty = QStringLiteral(" ");
    EXPECT_FALSE(reg.Registry_SetEntry(cu, empty, name, QStringLiteral("x")));
    QString gap = QStringLiteral("A\\\\B");
    EXPECT_FALSE(reg.Registry_SetEntry(cu, gap, name, QStringLiteral("x"))) << "a path with an empty level is never written";
    EXPECT_FALSE(store.exists(cu, QStringLiteral("A\\B")));
    EXPECT_EQ(store.openKeys, 0);
    EXPECT_TRUE(store.wrongAccess.isEmpty());
}

// Catches arrays that keep elements beyond what was found, names or data
// cut wrongly, or a missing key taken for an empty one.
TEST_F(RegistryTest, GetEntriesListsEveryValue)
{
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("a"), QStringLiteral("1"));
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("b"), QString(1000, QLatin1Char('y')));
    store.addKey(cu, QStringLiteral("Software\\Leer"));
    QStringList entries{"e1", "e2", "e3"}, values{"v1", "v2", "v3"};
    std::int32_t count = 7;
    EXPECT_TRUE(reg.Registry_GetEntries(cu, QStringLiteral("Software\\Leer"), entries, values, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(entries.size(), 3);

    EXPECT_TRUE(reg.Registry_GetEntries(cu, QStringLiteral(" Software\\Prog "), entries, values, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(entries, (QStringList{"a", "b"}));
    EXPECT_EQ(values, (QStringList{"1", QString(1000, QLatin1Char('y'))}));

    EXPECT_FALSE(reg.Registry_GetEntries(cu, QStringLiteral("Software\\Fehlt"), entries, values, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(store.openKeys, 0);
}

// Catches a delete of the wrong value or a missing one reported as done.
TEST_F(RegistryTest, DeleteEntryRemovesOneValue)
{
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("a"), QStringLiteral("1"));
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_TRUE(reg.Registry_DeleteEntry(cu, QStringLiteral("Software\\Prog"), QStringLiteral("A")));
    EXPECT_FALSE(reg.Registry_DeleteEntry(cu, QStringLiteral("Software\\Prog"), QStringLiteral("a")));
    EXPECT_FALSE(reg.Registry_DeleteEntry(cu, QStringLiteral("Software\\Fehlt"), QStringLiteral("b")));
    EXPECT_EQ(store.valueOf(cu, QStringLiteral("Software\\Prog"), QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_EQ(store.openKeys, 0);
}

// Catches a store failure that throws, shows a message, gives something
// other than the failure value, or goes unlogged.
TEST_F(RegistryTest, AStoreThatCannotBeUsedGivesTheFailureValueAndAWarning)
{
    store.addValue(cu, QStringLiteral("Software\\Prog"), QStringLiteral("a"), QStringLiteral("1"));
    store.broken = true;
    test::LogCapture log;
    QStringList list{"bleibt"}, values;
    std::int32_t count = 0;
    QString path = QStringLiteral("Software\\Prog"), name = QStringLiteral("a");
    EXPECT_FALSE(reg.Registry_GetKeys(cu, path, list, count));
    EXPECT_FALSE(reg.Registry_DeleteKey(cu, path));
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("2")));
    EXPECT_FALSE(reg.Registry_CreateKey(cu, QStringLiteral("Neu")));
    EXPECT_FALSE(reg.Registry_GetEntries(cu, path, list, values, count));
    EXPECT_FALSE(reg.Registry_DeleteEntry(cu, path, name));
    EXPECT_EQ(list, QStringList{"bleibt"});
    EXPECT_TRUE(box.calls.isEmpty());
    ASSERT_GE(log.warnings().size(), 7);
    EXPECT_EQ(log.warnings().first().category, QStringLiteral("qv.registry"));
    EXPECT_TRUE(log.warnings().first().text.contains(QStringLiteral("file is not a database")));
    store.broken = false;
    EXPECT_EQ(store.valueOf(cu, path, name), QStringLiteral("1"));
}

}  // namespace
