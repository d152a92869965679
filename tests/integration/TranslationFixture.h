#pragma once
// A language database on disk, created for the test with the suite's
// standard password, its settings file, and the translation services over
// them, as the server wires them.

#include "unit/ConfigTestSupport.h"

#include "config/Settings.h"
#include "core/ProcessState.h"
#include "db/DatabaseConstants.h"
#include "db/DatabasePassword.h"
#include "langdb/LanguageDatabase.h"
#include "platform/sqlcipher/SqlCipherEngine.h"
#include "trace/ProgDebug.h"
#include "translation/FormTranslation.h"
#include "translation/LanguageDatabase.h"
#include "translation/LanguageSchema.h"
#include "translation/TextTranslation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qv::test {

class TranslationFixture : public ::testing::Test {
public:
    struct Row {
        const char* table;
        const char* original;
        const char* lang2;
        const char* lang3 = nullptr;
    };

protected:
    TranslationFixture()
    {
        process.devModeChecked = true;  // not development mode, whatever lies at the system root
    }

    // The settings file: SYSTEM directory, language and collection switch.
    void writeSettings(const QString& sprache, bool collect = false, const QString& transFile = QString())
    {
        QByteArray ini = "[Datei Verzeichnisse]\r\nSYSTEM=" + dir.path().toUtf8() + "\r\n[Programm Version]\r\nSprache="
                       + sprache.toUtf8() + "\r\n";
        if (!transFile.isEmpty())
            ini += "TransFile=" + transFile.toUtf8() + "\r\n";
        if (collect)
            ini += "[Sprache]\r\nAlwaysAddText=yes\r\n";
        writeBytes(iniPath(), ini);
    }
    QString iniPath() const { return dir.filePath(QStringLiteral("suite.ini")); }
    QString dbPath(const char* name = "Language2.qv3db") const { return dir.filePath(QLatin1String(name)); }

    // Creates a language database with these rows.
    void createDatabase(const std::vector<Row>& rows, const char* name = "Language2.qv3db")
    {
        // Made as the translators make it: with qv-langdb's own code.
        auto db = langdb::createLanguageDatabase(engine, dbPath(name), db::builtInStandardPassword());
        for (const Row& r : rows)
            db->execute(QStringLiteral("INSERT INTO %1 (Original, Uebersetzt2, Uebersetzt3) VALUES (?, ?, ?)").arg(QLatin1String(r.table)),
                        {Variant::string(QString::fromUtf8(r.original)), r.lang2 ? Variant::string(QString::fromUtf8(r.lang2)) : Variant::null(),
                         r.lang3 ? Variant::string(QString::fromUtf8(r.lang3)) : Variant::null()});
        db->close();
    }

    // The rows of a table as "Original|FormName|ApplicationName|date?"
    // (read on a connection of its own, as a translator's tool would).
    QStringList rowsOf(const char* table)
    {
        auto db = engine.openDatabase(dbPath(), false, true, QStringLiteral(";pwd=") + db::builtInStandardPassword());
        const bool labels = qstrcmp(table, "Beschriftung") == 0;
        auto rs = db->openRecordset(QStringLiteral("SELECT Original, %1 ApplicationName, Aktualisierung FROM %2 ORDER BY ID")
                                        .arg(labels ? QStringLiteral("FormName,") : QStringLiteral("'' AS F,"), QLatin1String(table)),
                                    {}, db::RecordsetType::Snapshot);
        QStringList out;
        if (rs->recordCount() > 0) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                const Variant when = rs->field(3);
                out << QStringLiteral("%1|%2|%3|%4").arg(rs->field(0).toText(), rs->field(1).isNull() ? QString() : rs->field(1).toText(),
                                                        rs->field(2).isNull() ? QString() : rs->field(2).toText(),
                                                        when.type() == VarType::Date ? QStringLiteral("date") : varTypeName(when.type()));
            }
        }
        db->close();
        return out;
    }

    QTemporaryDir dir;
    RecordingMessageBox box;
    ScriptedErrorReporter reporter;
    ProcessState process;
    platform::SqlCipherEngine engine;
    // As in the server: the settings read reports failures with a text from TRT.
    Settings settings{[this] { return iniPath(); }, reporter, [this](const QString& t) { return trt.TRT(t); }};
    db::DatabaseConstants databases{engine, trace::processTrace(), &settings, db::OpenRetryTiming{std::chrono::milliseconds(1), std::chrono::milliseconds(1)}};
    translation::LanguageDatabase language{settings, engine, databases, box, process};
    translation::TextTranslation trt{language, [] { return QDateTime(QDate(2007, 12, 24), QTime(16, 5, 0)); }};
    translation::FormTranslation forms{language, trt, [] { return QDateTime(QDate(2007, 12, 24), QTime(16, 5, 0)); }};
};

}  // namespace qv::test
