// The SQLCipher engine on real database files made in a temporary folder:
// password handling (right, wrong, none, a plain SQLite file, a foreign
// file, changing it), the SQL texts of the translation code in their
// parameter form, date literals stored as dates, bad input that must not
// reach the SQL, both recordset types, transactions, locks, closing.

#include "core/OleDate.h"
#include "db/DatabaseEngine.h"
#include "platform/sqlcipher/ConnectText.h"
#include "platform/sqlcipher/SqlCipherEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace qv::platform {
namespace {

using namespace qv::db;

const QString kPassword = QStringLiteral("Test-Kennwort_1");
const QString kConnect = QStringLiteral(";pwd=") + kPassword;

// The schema the language database uses: "Original" compares without regard
// to letter case, as the suite's former engine compared all text.
const char* const kSchema[] = {
    "CREATE TABLE Ausgaben (ID INTEGER PRIMARY KEY AUTOINCREMENT, Original TEXT COLLATE NOCASE, Uebersetzt2 TEXT, "
    "Uebersetzt3 TEXT, Uebersetzt4 TEXT, Aktualisierung DATETIME, ApplicationName TEXT)",
    "CREATE INDEX AusgabenOriginal ON Ausgaben (Original)",
    "CREATE TABLE Beschriftung (ID INTEGER PRIMARY KEY AUTOINCREMENT, Original TEXT COLLATE NOCASE, FormName TEXT, "
    "ApplicationName TEXT, Aktualisierung DATETIME, Uebersetzt2 TEXT, Uebersetzt3 TEXT, Uebersetzt4 TEXT)",
    "CREATE INDEX BeschriftungOriginal ON Beschriftung (Original)",
};

int errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}

QString errorTextOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

class SqlCipherTest : public ::testing::Test {
protected:
    SqlCipherTest()
    {
        DatabasePtr db = engine.createDatabase(path, kConnect);
        for (const char* sql : kSchema)
            db->execute(QString::fromLatin1(sql));
        db->execute("INSERT INTO Ausgaben (Original, Uebersetzt2, Uebersetzt3) VALUES (?, ?, ?)",
                    {Variant::string("Datei"), Variant::string("File"), Variant::null()});
        db->execute("INSERT INTO Ausgaben (Original, Uebersetzt2) VALUES (?, ?)",
                    {Variant::string("Speichern"), Variant::string("Save")});
        db->execute("INSERT INTO Beschriftung (Original, FormName, Uebersetzt2) VALUES (?, ?, ?)",
                    {Variant::string("Abbrechen"), Variant::string("frmMeter"), Variant::string("Cancel")});
        db->close();
    }

    DatabasePtr open(bool readOnly = false) { return engine.openDatabase(path, false, readOnly, kConnect); }

    // A value straight from the file, through SQLite without this layer.
    QString rawText(const char* sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray key = kPassword.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
        sqlite3_stmt* stmt = nullptr;
        QString out;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    QTemporaryDir dir;
    QString path = dir.filePath("Language2.qv3db");
    SqlCipherEngine engine{std::chrono::milliseconds(0)};
};

// ---- opening ---------------------------------------------------------------

TEST_F(SqlCipherTest, FileIsEncryptedAndOpensWithItsPassword)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.startsWith("SQLite format 3")) << "the file is not encrypted";
    EXPECT_FALSE(bytes.contains("Speichern")) << "texts readable in the file";

    DatabasePtr db = open();
    EXPECT_EQ(db->name(), path);
    EXPECT_EQ(db->openRecordset("SELECT ID FROM Ausgaben", {}, RecordsetType::Snapshot)->recordCount(), 2);
}

// Catches a wrong password that opens, an unclear message, a password in
// the message.
TEST_F(SqlCipherTest, WrongOrMissingPasswordFailsClearly)
{
    for (const QString& connect : {QString(";pwd=falsch"), QString(";pwd="), QString()}) {
        try {
            engine.openDatabase(path, false, false, connect);
            ADD_FAILURE() << "opened with " << maskConnect(connect).toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), dberr::NotValidPassword);
            EXPECT_TRUE(e.description().contains("Not a valid password")) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(path));
            EXPECT_FALSE(e.description().contains("falsch"));
            EXPECT_EQ(e.source(), "SQLCipher");
        }
    }
}

// A plain SQLite file opens with any password and without one.
TEST_F(SqlCipherTest, PlainSqliteFileOpensWithoutPassword)
{
    const QString plain = dir.filePath("plain.db");
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(plain).constData(), &raw);
    sqlite3_exec(raw, "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('klar')", nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    for (const QString& connect : {kConnect, QString(";pwd="), QString()}) {
        DatabasePtr db = engine.openDatabase(plain, false, false, connect);
        RecordsetPtr rs = db->openRecordset("SELECT a FROM t", {}, RecordsetType::Snapshot);
        EXPECT_EQ(rs->field(0).stringValue(), "klar");
        db->close();
    }
}

struct BadFileCase {
    const char* what;
    const char* name;
    const char* content;  // nullptr: no file
    int number;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.what; }

class SqlCipherBadFileTest : public SqlCipherTest, public ::testing::WithParamInterface<BadFileCase> {};

// Catches a missing file being created, an empty file taken as a new
// database, a foreign file opened.
TEST_P(SqlCipherBadFileTest, RefusedWithItsError)
{
    const BadFileCase& c = GetParam();
    const QString p = dir.filePath(QString::fromUtf8(c.name));
    if (c.content) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
    }
    EXPECT_EQ(errorNumberOf([&] { engine.openDatabase(p, false, false, kConnect); }), c.number);
    EXPECT_EQ(QFileInfo::exists(p), c.content != nullptr) << "no file may be created";
    if (c.content) {
        EXPECT_EQ(QFileInfo(p).size(), qint64(qstrlen(c.content))) << "the file must be left as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqlCipherBadFileTest,
    ::testing::Values(BadFileCase{"missing", "fehlt.qv3db", nullptr, dberr::FileNotFound},
                      BadFileCase{"empty", "leer.qv3db", "", dberr::UnrecognizedFormat},
                      BadFileCase{"text file", "text.qv3db",
                                  "Dies ist keine Datenbank, sondern ein Brief an die Bauleitung. Er ist lang genug fuer eine Seite.",
                                  dberr::NotValidPassword}));

TEST_F(SqlCipherTest, CreateRefusesAnExistingFile)
{
    EXPECT_EQ(errorNumberOf([&] { engine.createDatabase(path, kConnect); }), dberr::DatabaseExists);
    EXPECT_EQ(open()->openRecordset("SELECT ID FROM Ausgaben", {}, RecordsetType::Snapshot)->recordCount(), 2);
}

// Catches a new password that does not take, an old one that still opens,
// a change without the old password.
TEST_F(SqlCipherTest, NewPasswordReencryptsTheFile)
{
    DatabasePtr db = open();
    EXPECT_EQ(errorNumberOf([&] { db->newPassword("falsch", "neu-1"); }), dberr::NotValidPassword);
    db->newPassword(kPassword, "neu-1");
    db->close();
    EXPECT_EQ(errorNumberOf([&] { engine.openDatabase(path, false, false, kConnect); }), dberr::NotValidPassword);
    DatabasePtr again = engine.openDatabase(path, false, false, ";pwd=neu-1");
    EXPECT_EQ(again->openRecordset("SELECT ID FROM Ausgaben", {}, RecordsetType::Snapshot)->recordCount(), 2);
    EXPECT_EQ(errorNumberOf([&] { again->newPassword("neu-1", ""); }), dberr::NotSupported);
}

// ---- the translation code's SQL --------------------------------------------

// The lookups of the text translation in their parameter form: two
// alternatives, the column per language, letter case ignored on Original.
TEST_F(SqlCipherTest, TextTableLookupWithTwoAlternatives)
{
    DatabasePtr db = open();
    RecordsetPtr rs = db->openRecordset("SELECT Uebersetzt2 FROM Ausgaben WHERE Original = ? or Original = ?",
                                        {Variant::string("&DATEI"), Variant::string("datei")}, RecordsetType::Snapshot);
    ASSERT_EQ(rs->recordCount(), 1);
    rs->moveFirst();
    EXPECT_EQ(rs->field(0).stringValue(), "File");
    EXPECT_EQ(rs->field("uebersetzt2").stringValue(), "File") << "field names in any letter case";

    RecordsetPtr lang3 = db->openRecordset("SELECT Uebersetzt3 FROM Ausgaben WHERE Original =  ?",
                                           {Variant::string("Datei")}, RecordsetType::Snapshot);
    EXPECT_TRUE(lang3->field("Uebersetzt3").isNull());

    EXPECT_EQ(errorNumberOf([&] { db->openRecordset("SELECT Uebersetzt7 FROM Ausgaben WHERE Original = ?", {Variant::string("x")}, RecordsetType::Snapshot); }),
              dberr::SqlError)
        << "a language without its column";
}

// The collection insert with its date literal: stored as a real date, read
// back as an automation date.
TEST_F(SqlCipherTest, CollectionInsertStoresTheDateLiteralAsADate)
{
    DatabasePtr db = open();
    EXPECT_EQ(db->execute("Insert Into Beschriftung (Original,FormName,ApplicationName,Aktualisierung) Values (?,?,?,#12/24/07 16:05:00#)",
                          {Variant::string("Neu"), Variant::string("frmInfo"), Variant::string("qv_Runtime")}),
              1);
    EXPECT_EQ(db->execute("INSERT INTO Ausgaben (Original,Aktualisierung,ApplicationName) VALUES (?,#01/02/08 08:00:00#,?)",
                          {Variant::string("Zweiter"), Variant::string("qv_Runtime")}),
              1);
    EXPECT_EQ(rawText("SELECT Aktualisierung FROM Beschriftung WHERE Original = 'Neu'"), "2007-12-24 16:05:00");
    EXPECT_EQ(rawText("SELECT date(Aktualisierung, '+7 days') FROM Beschriftung WHERE Original = 'Neu'"), "2007-12-31")
        << "the engine's date functions take the stored value";
    RecordsetPtr rs = db->openRecordset("SELECT Aktualisierung FROM Ausgaben WHERE Aktualisierung > #1/1/08#", {}, RecordsetType::Snapshot);
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field(0).type(), VarType::Date);
    EXPECT_EQ(fromOleDate(rs->field(0).toDouble()), QDateTime(QDate(2008, 1, 2), QTime(8, 0)));

    // A bound date is stored the same way.
    db->execute("UPDATE Ausgaben SET Aktualisierung = ? WHERE Original = ?",
                {Variant::date(toOleDate(QDateTime(QDate(2009, 3, 4), QTime(5, 6, 7)))), Variant::string("Datei")});
    EXPECT_EQ(rawText("SELECT Aktualisierung FROM Ausgaben WHERE Original = 'Datei'"), "2009-03-04 05:06:07");
}

// Bad input goes in as parameters: it is stored and found exactly, no SQL
// error, no other row changed.
TEST_F(SqlCipherTest, HostileTextGoesThroughUnchanged)
{
    const QString hostile = QStringLiteral("O'Brien's \"Angebot\" \\n 100% #1/1/07# ?; DROP TABLE Ausgaben; --")
                            + QString(10000, QLatin1Char('x'));
    DatabasePtr db = open();
    db->execute("INSERT INTO Ausgaben (Original,Aktualisierung,ApplicationName) VALUES (?,#12/24/07 16:05:00#,?)",
                {Variant::string(hostile), Variant::string("qv_Runtime")});
    RecordsetPtr rs = db->openRecordset("SELECT Original, ID FROM Ausgaben WHERE Original = ?", {Variant::string(hostile)},
                                        RecordsetType::Snapshot);
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field("Original").stringValue(), hostile);

    RecordsetPtr all = db->openRecordset("SELECT Original, Uebersetzt2 FROM Ausgaben ORDER BY ID", {}, RecordsetType::Snapshot);
    ASSERT_EQ(all->recordCount(), 3);
    EXPECT_EQ(all->field(0).stringValue(), "Datei");
    EXPECT_EQ(all->field(1).stringValue(), "File");
    all->moveNext();
    EXPECT_EQ(all->field(1).stringValue(), "Save");
}

// Catches a second statement smuggled behind the first, and parameter
// forms that would bind in the wrong place.
TEST_F(SqlCipherTest, OneStatementAndAnonymousParametersOnly)
{
    DatabasePtr db = open();
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Beschriftung; DROP TABLE Ausgaben"); }), dberr::SqlError);
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Ausgaben WHERE Original = :o", {Variant::string("Datei")}); }), dberr::SqlError);
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Ausgaben WHERE Original = ?"); }), dberr::TooFewParameters);
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Ausgaben WHERE Original = ?", {Variant::object({})}); }),
              dberr::TypeMismatch);
    EXPECT_EQ(db->openRecordset("SELECT ID FROM Beschriftung", {}, RecordsetType::Snapshot)->recordCount(), 1);
    EXPECT_EQ(db->openRecordset("SELECT ID FROM Ausgaben", {}, RecordsetType::Snapshot)->recordCount(), 2);
}

// A statement refused after it was prepared (parameters that do not fit, a
// second statement) holds nothing: once the database is closed, the file
// opens exclusively again.
TEST_F(SqlCipherTest, RefusedStatementsLetTheFileGoOnClose)
{
    DatabasePtr db = engine.openDatabase(path, true, false, kConnect);
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Ausgaben WHERE Original = ?"); }), dberr::TooFewParameters);
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Ausgaben WHERE Original = ?", {Variant::object({})}); }),
              dberr::TypeMismatch);
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Beschriftung; DROP TABLE Ausgaben"); }), dberr::SqlError);
    db->close();
    EXPECT_NO_THROW(engine.openDatabase(path, true, false, kConnect));
}

// ---- recordsets -------------------------------------------------------------

// The label search of the window translation: a searchable recordset over
// the whole label table, one search per label.
TEST_F(SqlCipherTest, DynasetSearchFindsLabelsWithoutRegardToCase)
{
    DatabasePtr db = open();
    RecordsetPtr rs = db->openRecordset("SELECT * FROM Beschriftung");
    EXPECT_EQ(rs->type(), RecordsetType::Dynaset);
    EXPECT_EQ(rs->recordCount(), 1);
    rs->findFirst("Original= ?", {Variant::string("ABBRECHEN")});
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->field("Uebersetzt2").stringValue(), "Cancel");
    EXPECT_EQ(rs->field("FormName").stringValue(), "frmMeter");

    rs->findFirst("Original= ?", {Variant::string("Unbekannt")});
    EXPECT_TRUE(rs->noMatch());
    EXPECT_EQ(errorNumberOf([&] { rs->field(0); }), dberr::NoCurrentRecord) << "no record after a failed search";

    // A label recorded meanwhile is found by the next search.
    db->execute("Insert Into Beschriftung (Original,FormName,ApplicationName,Aktualisierung) Values (?,?,?,#12/24/07 16:05:00#)",
                {Variant::string("Unbekannt"), Variant::string("frmInfo"), Variant::string("qv_Runtime")});
    rs->findFirst("Original= ?", {Variant::string("unbekannt")});
    EXPECT_FALSE(rs->noMatch());

    EXPECT_EQ(errorNumberOf([&] { rs->moveNext(); }), dberr::NotSupported);
    RecordsetPtr snap = db->openRecordset("SELECT * FROM Beschriftung", {}, RecordsetType::Snapshot);
    EXPECT_EQ(errorNumberOf([&] { snap->findFirst("Original = ?", {Variant::string("x")}); }), dberr::NotSupported);
}

// Catches off-by-one moves, a current record at EOF, Null lost.
TEST_F(SqlCipherTest, SnapshotMovesAndEnds)
{
    DatabasePtr db = open();
    RecordsetPtr rs = db->openRecordset("SELECT Original, Uebersetzt3 FROM Ausgaben ORDER BY ID", {}, RecordsetType::Snapshot);
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->fieldCount(), 2);
    EXPECT_EQ(rs->fieldName(1), "Uebersetzt3");
    EXPECT_EQ(rs->field(0).stringValue(), "Datei");
    EXPECT_TRUE(rs->field(1).isNull());
    rs->moveNext();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(errorNumberOf([&] { rs->field(0); }), dberr::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { rs->moveNext(); }), dberr::NoCurrentRecord);
    rs->moveLast();
    EXPECT_EQ(rs->field(0).stringValue(), "Speichern");
    EXPECT_EQ(errorNumberOf([&] { rs->field("Gibtsnicht"); }), dberr::ItemNotFound);

    RecordsetPtr empty = db->openRecordset("SELECT ID FROM Ausgaben WHERE Original = ?", {Variant::string("nichts")}, RecordsetType::Snapshot);
    EXPECT_EQ(empty->recordCount(), 0);
    EXPECT_TRUE(empty->bof());
    EXPECT_TRUE(empty->eof());
    EXPECT_EQ(errorNumberOf([&] { empty->moveFirst(); }), dberr::NoCurrentRecord);
}

// Closing: twice is an error; a closed database takes its recordsets along.
TEST_F(SqlCipherTest, ClosedObjectsRefuseWork)
{
    DatabasePtr db = open();
    RecordsetPtr rs = db->openRecordset("SELECT ID FROM Ausgaben", {}, RecordsetType::Snapshot);
    RecordsetPtr other = db->openRecordset("SELECT * FROM Beschriftung");
    rs->close();
    EXPECT_EQ(errorNumberOf([&] { rs->close(); }), dberr::ObjectClosed);
    db->close();
    EXPECT_FALSE(other->isOpen());
    EXPECT_EQ(errorNumberOf([&] { other->findFirst("Original = ?", {Variant::string("x")}); }), dberr::ObjectClosed);
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Ausgaben"); }), dberr::ObjectClosed);
    EXPECT_EQ(errorNumberOf([&] { db->close(); }), dberr::ObjectClosed);
}

// ---- transactions, read-only, locks ----------------------------------------

TEST_F(SqlCipherTest, RollbackAndCloseLeaveNoHalfChange)
{
    DatabasePtr db = open();
    db->beginTrans();
    db->execute("DELETE FROM Ausgaben");
    db->rollback();
    db->beginTrans();
    db->execute("DELETE FROM Ausgaben WHERE Original = ?", {Variant::string("Datei")});
    db->close();  // an open transaction is rolled back
    EXPECT_EQ(open()->openRecordset("SELECT ID FROM Ausgaben", {}, RecordsetType::Snapshot)->recordCount(), 2);

    DatabasePtr again = open();
    again->beginTrans();
    EXPECT_EQ(again->execute("UPDATE Ausgaben SET Uebersetzt4 = ?", {Variant::string("x")}), 2);
    again->commitTrans();
    EXPECT_EQ(rawText("SELECT count(*) FROM Ausgaben WHERE Uebersetzt4 = 'x'"), "2");
}

TEST_F(SqlCipherTest, ReadOnlyDatabaseRefusesChanges)
{
    DatabasePtr db = open(true);
    EXPECT_EQ(errorNumberOf([&] { db->execute("DELETE FROM Ausgaben"); }), dberr::ReadOnly);
    EXPECT_EQ(db->openRecordset("SELECT ID FROM Ausgaben", {}, RecordsetType::Snapshot)->recordCount(), 2);
}

// An exclusive open keeps everybody else out until it is closed; the
// message of the refused open names the file.
TEST_F(SqlCipherTest, ExclusiveOpenLocksOthersOut)
{
    DatabasePtr mine = engine.openDatabase(path, true, false, kConnect);
    const QString text = errorTextOf([&] { engine.openDatabase(path, false, false, kConnect); });
    EXPECT_TRUE(text.startsWith("Could not use '" + path + "'; file already in use.")) << text.toStdString();
    EXPECT_NO_THROW(engine.idle(IdleOption::FreeLocks));
    EXPECT_NO_THROW(engine.idle(IdleOption::RefreshCache));
    mine->close();
    EXPECT_NO_THROW(engine.openDatabase(path, false, false, kConnect));
}

}  // namespace
}  // namespace qv::platform
