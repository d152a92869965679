// The registry settings on the real store: one SQLite file, keys and values
// matched case-insensitively, big trees, hostile names, and files that are
// damaged or may not be written.

#include "platform/sqlcipher/SqlCipherRegistryStore.h"
#include "registry/RegistryRoots.h"
#include "registry/RegistrySystem.h"

#include "unit/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv {
namespace {

using platform::SqlCipherRegistryStore;
using registry::RegistrySystem;

constexpr std::int32_t cu = registry::HKEY_CURRENT_USER;

// Takes the right to write away from a file or folder, also from root (the
// immutable flag) where permission bits do not bind; undone at the end.
class ReadOnly {
public:
    explicit ReadOnly(const QString& path) : path_(path)
    {
        const bool folder = QFileInfo(path).isDir();
        QFile::setPermissions(path, folder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        if (::geteuid() == 0)
            immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        ok_ = ::geteuid() != 0 || immutable_;
    }
    ~ReadOnly()
    {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    bool ok() const { return ok_; }

private:
    QString path_;
    bool immutable_ = false;
    bool ok_ = false;
};

class RegistryStoreTest : public ::testing::Test {
protected:
    QString storePath() const { return dir.filePath(QStringLiteral("registry.sqlite")); }
    QStringList keysOf(const QString& path)
    {
        QStringList keys;
        std::int32_t count = 0;
        EXPECT_TRUE(reg.Registry_GetKeys(cu, path, keys, count));
        return count == 0 ? QStringList() : keys;
    }

    QTemporaryDir dir;
    SqlCipherRegistryStore store{storePath()};
    RegistrySystem reg{store};
};

// Catches the edge cases of the operations on a fresh file: levels not all
// created, a repeated creation that fails, a default value not found by the
// empty name, sKeys changed for a key without subkeys, a path not created by
// a write, a tree only partly deleted.
TEST_F(RegistryStoreTest, TheOperationsOnAFreshStore)
{
    EXPECT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Software\\Firma\\Programm")));
    EXPECT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Software\\Firma\\Programm")));
    EXPECT_EQ(keysOf(QStringLiteral("Software\\Firma")), QStringList{QStringLiteral("Programm")});

    QStringList untouched{QStringLiteral("x")};
    std::int32_t count = 3;
    EXPECT_TRUE(reg.Registry_GetKeys(cu, QStringLiteral("Software\\Firma\\Programm"), untouched, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(untouched, QStringList{QStringLiteral("x")});

    QString path = QStringLiteral("Software\\Neu\\Pfad"), name;
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("standard")));
    name = QStringLiteral("Farbe");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("rot")));
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QString(), QStringLiteral("def")), QStringLiteral("standard"));
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QStringLiteral("Farbe"), QStringLiteral("def")), QStringLiteral("rot"));
    EXPECT_EQ(reg.Registry_GetEntry(registry::HKEY_LOCAL_MACHINE, path, QStringLiteral("Farbe"), QStringLiteral("def")),
              QStringLiteral("def"))
        << "roots are separate trees";

    QStringList entries, values;
    EXPECT_TRUE(reg.Registry_GetEntries(cu, path, entries, values, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(entries, (QStringList{QString(), QStringLiteral("Farbe")}));
    EXPECT_EQ(values, (QStringList{QStringLiteral("standard"), QStringLiteral("rot")}));

    EXPECT_TRUE(reg.Registry_DeleteEntry(cu, path, QStringLiteral("Farbe")));
    EXPECT_FALSE(reg.Registry_DeleteEntry(cu, path, QStringLiteral("Farbe")));

    QString software = QStringLiteral("Software");
    EXPECT_TRUE(reg.Registry_DeleteKey(cu, software));
    EXPECT_TRUE(keysOf(QString()).isEmpty());
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QString(), QStringLiteral("weg")), QStringLiteral("weg")) << "values went with their key";
}

// Catches ASCII-only case folding (SQLite's NOCASE) and enumeration that
// gives the folded spelling instead of the one written.
TEST_F(RegistryStoreTest, NamesMatchInAnyCaseAndKeepTheirSpelling)
{
    QString path = QStringLiteral("Software\\Ärger\\Größe"), name = QStringLiteral("Übersicht");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("1")));
    EXPECT_EQ(reg.Registry_GetEntry(cu, QStringLiteral("SOFTWARE\\ärger\\GRÖßE"), QStringLiteral("übersicht"), {}), QStringLiteral("1"));
    QString again = QStringLiteral("software\\ÄRGER\\größe"), upper = QStringLiteral("ÜBERSICHT");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, again, upper, QStringLiteral("2")));
    EXPECT_EQ(keysOf(QStringLiteral("software")), QStringList{QStringLiteral("Ärger")});
    QStringList entries, values;
    std::int32_t count = 0;
    EXPECT_TRUE(reg.Registry_GetEntries(cu, path, entries, values, count));
    EXPECT_EQ(entries, QStringList{QStringLiteral("Übersicht")});
    EXPECT_EQ(values, QStringList{QStringLiteral("2")});
}

// Catches a recursive delete that stops early, leaves part of a big tree, or
// removes a neighbour; 1 000 keys in three levels.
TEST_F(RegistryStoreTest, ATreeOfAThousandKeysIsDeletedRecursively)
{
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 10; ++c)
                ASSERT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Baum\\A%1\\B%2\\C%3").arg(a).arg(b).arg(c)));
    QString value = QStringLiteral("Baum\\A9\\B9\\C9"), name = QStringLiteral("Wert");
    ASSERT_TRUE(reg.Registry_SetEntry(cu, value, name, QStringLiteral("x")));
    ASSERT_TRUE(reg.Registry_CreateKey(cu, QStringLiteral("Baumschule")));
    EXPECT_EQ(keysOf(QStringLiteral("Baum\\A3")).size(), 10);

    QString tree = QStringLiteral("baum");
    EXPECT_TRUE(reg.Registry_DeleteKey(cu, tree));
    EXPECT_EQ(keysOf(QString()), QStringList{QStringLiteral("Baumschule")});
    EXPECT_EQ(reg.Registry_GetEntry(cu, value, name, QStringLiteral("weg")), QStringLiteral("weg"));
}

// Catches hostile names that the store takes (empty levels, a level past
// 255 characters, NUL characters), values cut when written, and a long
// value read past the fixed read buffer.
TEST_F(RegistryStoreTest, HostileNamesAreRefusedAndLongValuesKept)
{
    const QString longName(10000, QLatin1Char('n'));
    const QString longValue(10000, QLatin1Char('v'));
    for (const QString& bad : {QStringLiteral("A\\\\B"), QStringLiteral("\\A"), QStringLiteral("A\\"), QStringLiteral("A\\") + longName,
                               QStringLiteral("A") + QChar(0) + QStringLiteral("B")}) {
        QString path = bad, name = QStringLiteral("Wert");
        EXPECT_FALSE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("x"))) << bad.size();
        EXPECT_EQ(reg.Registry_GetEntry(cu, bad, QStringLiteral("Wert"), QStringLiteral("def")), QStringLiteral("def"));
    }
    EXPECT_EQ(keysOf(QString()), QStringList{QStringLiteral("A")}) << "only the first level of A\\\\B and A\\ is created";
    EXPECT_TRUE(reg.Registry_CreateKey(cu, QString(255, QLatin1Char('k'))));
    EXPECT_FALSE(reg.Registry_CreateKey(cu, QString(256, QLatin1Char('k'))));

    QString path = QStringLiteral("Lang"), name = longName;
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, longValue));
    QString nulName = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_FALSE(reg.Registry_SetEntry(cu, path, nulName, QStringLiteral("x")));
    QString nulValue = QStringLiteral("Nul");
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, nulValue, QStringLiteral("vor") + QChar(0) + QStringLiteral("nach")));

    EXPECT_EQ(reg.Registry_GetEntry(cu, path, longName, QStringLiteral("def")), QStringLiteral("def")) << "longer than the read buffer";
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, QStringLiteral("Nul"), QStringLiteral("def")), QStringLiteral("vor"));
    QStringList entries, values;
    std::int32_t count = 0;
    EXPECT_TRUE(reg.Registry_GetEntries(cu, path, entries, values, count));
    // Compared as truths: a failure must not print 40 000 characters.
    EXPECT_TRUE(entries == (QStringList{longName, QStringLiteral("Nul")}));
    EXPECT_TRUE(values == (QStringList{longValue, QStringLiteral("vor")}));
}

// Catches a damaged file that crashes, throws, or fails silently, and a
// store that stays broken after the file was replaced.
TEST_F(RegistryStoreTest, ADamagedFileGivesTheFailureValuesAndAWarning)
{
    {
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\x5a'));
    }
    test::LogCapture log;
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    QStringList keys{QStringLiteral("bleibt")}, values;
    std::int32_t count = 0;
    EXPECT_EQ(reg.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("x")));
    EXPECT_FALSE(reg.Registry_CreateKey(cu, path));
    EXPECT_FALSE(reg.Registry_GetKeys(cu, path, keys, count));
    EXPECT_FALSE(reg.Registry_GetEntries(cu, path, keys, values, count));
    EXPECT_FALSE(reg.Registry_DeleteKey(cu, path));
    EXPECT_FALSE(reg.Registry_DeleteEntry(cu, path, name));
    EXPECT_EQ(keys, QStringList{QStringLiteral("bleibt")});
    ASSERT_FALSE(log.warnings().isEmpty());
    EXPECT_EQ(log.warnings().first().category, QStringLiteral("qv.registry"));
    EXPECT_TRUE(log.warnings().first().text.contains(storePath())) << qPrintable(log.warnings().first().text);

    ASSERT_TRUE(QFile::remove(storePath()));
    EXPECT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("x"))) << "the next call opens the file afresh";
}

// Catches a read-only file that cannot even be read, or a write to it that
// reports success.
TEST_F(RegistryStoreTest, AReadOnlyFileIsReadButNotWritten)
{
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    ASSERT_TRUE(reg.Registry_SetEntry(cu, path, name, QStringLiteral("1")));
    SqlCipherRegistryStore other(storePath());
    RegistrySystem fresh(other);
    ReadOnly readOnlyFile(storePath());
    ReadOnly readOnlyFolder(dir.path());
    if (!readOnlyFile.ok() || !readOnlyFolder.ok())
        GTEST_SKIP() << "cannot take the right to write away here";
    test::LogCapture log;
    EXPECT_EQ(fresh.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("1"));
    EXPECT_FALSE(fresh.Registry_SetEntry(cu, path, name, QStringLiteral("2")));
    EXPECT_FALSE(fresh.Registry_CreateKey(cu, QStringLiteral("Neu")));
    EXPECT_EQ(fresh.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("1"));
    EXPECT_FALSE(log.warnings().isEmpty());
}

// Catches a store in a folder that may not be written that crashes or
// reports success.
TEST_F(RegistryStoreTest, AStoreThatCannotBeCreatedFailsEveryCall)
{
    QDir().mkpath(dir.filePath(QStringLiteral("zu")));
    ReadOnly folder(dir.filePath(QStringLiteral("zu")));
    if (!folder.ok())
        GTEST_SKIP() << "cannot take the right to write away here";
    SqlCipherRegistryStore closed(dir.filePath(QStringLiteral("zu/registry.sqlite")));
    RegistrySystem blocked(closed);
    test::LogCapture log;
    QString path = QStringLiteral("Software"), name = QStringLiteral("Wert");
    EXPECT_FALSE(blocked.Registry_SetEntry(cu, path, name, QStringLiteral("1")));
    EXPECT_EQ(blocked.Registry_GetEntry(cu, path, name, QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(log.warnings().isEmpty());
}

}  // namespace
}  // namespace qv
