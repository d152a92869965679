// Costs of the translation against a language database of 20 000 rows.
// Baseline: one indexed point lookup with a prepared statement straight on
// the same (encrypted) file through the SQLCipher C API.

#include "config/ErrorReporter.h"
#include "config/Settings.h"
#include "core/MessageBox.h"
#include "core/ProcessState.h"
#include "db/DatabaseConstants.h"
#include "db/DatabasePassword.h"
#include "platform/qt/QtFormControls.h"
#include "platform/sqlcipher/SqlCipherEngine.h"
#include "trace/ProgDebug.h"
#include "translation/FormTranslation.h"
#include "translation/LanguageDatabase.h"
#include "translation/LanguageSchema.h"
#include "translation/TextTranslation.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
// sqlite3_key is declared only for builds with the codec.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <memory>

using namespace qv;

namespace {

constexpr int kRows = 20000;
constexpr int kDistinctLookups = 10000;

QString original(int i) { return QStringLiteral("Ausgabetext Nummer %1").arg(i, 5, 10, QLatin1Char('0')); }

struct NoBox : MessageBox {
    int show(const QString&, const QString&, int) override { return 1; }
};
struct NoReporter : ErrorReporter {
    int reportWithRetry(const ErrState&, const QString&, const QString&) override { return 2; }
};

// One language database and the services over it, for the whole run.
struct World {
    QTemporaryDir dir;
    NoBox box;
    NoReporter reporter;
    ProcessState process;
    platform::SqlCipherEngine engine;
    QString ini = dir.filePath(QStringLiteral("suite.ini"));
    Settings settings{[this] { return ini; }, reporter};
    db::DatabaseConstants databases{engine, trace::processTrace(), &settings};
    std::unique_ptr<translation::LanguageDatabase> language;
    std::unique_ptr<translation::TextTranslation> trt;
    std::unique_ptr<translation::FormTranslation> forms;

    World()
    {
        process.devModeChecked = true;
        auto db = engine.createDatabase(dir.filePath(QStringLiteral("Language2.qv3db")), QStringLiteral(";pwd=") + db::builtInStandardPassword());
        translation::createLanguageSchema(*db);
        db->beginTrans();
        for (int i = 0; i < kRows; ++i)
            db->execute(QStringLiteral("INSERT INTO Ausgaben (Original, Uebersetzt2) VALUES (?, ?)"),
                        {Variant::string(original(i)), Variant::string(QStringLiteral("Output text %1").arg(i))});
        for (int i = 0; i < 50; ++i)
            db->execute(QStringLiteral("INSERT INTO Beschriftung (Original, Uebersetzt2) VALUES (?, ?)"),
                        {Variant::string(QStringLiteral("Beschriftung %1").arg(i)), Variant::string(QStringLiteral("Label %1").arg(i))});
        db->commitTrans();
        db->close();
        useLanguage(QStringLiteral("2"), false);
    }

    void useLanguage(const QString& sprache, bool collect)
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("[Datei Verzeichnisse]\r\nSYSTEM=" + dir.path().toUtf8() + "\r\n[Programm Version]\r\nSprache=" + sprache.toUtf8() + "\r\n"
                + (collect ? "[Sprache]\r\nAlwaysAddText=YES\r\n" : ""));
        f.close();
        forms.reset();
        trt.reset();
        language = std::make_unique<translation::LanguageDatabase>(settings, engine, databases, box, process);
        trt = std::make_unique<translation::TextTranslation>(*language);
        forms = std::make_unique<translation::FormTranslation>(*language, *trt);
        language->bTrans_Init(0);
    }
};

World& world()
{
    static World w;
    return w;
}

void TrtCacheHit(benchmark::State& state)
{
    World& w = world();
    w.useLanguage(QStringLiteral("2"), false);
    const QString text = original(4711);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.trt->TRT(text));
}

void TrtUncached(benchmark::State& state)
{
    World& w = world();
    w.useLanguage(QStringLiteral("2"), false);
    QStringList texts;
    for (int i = 0; i < kDistinctLookups; ++i)
        texts << original((i * 7919) % kRows);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.trt->TRT(texts[i++ % kDistinctLookups]));
}

void TrtCollectionMode(benchmark::State& state)
{
    World& w = world();
    w.useLanguage(QStringLiteral("1"), true);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.trt->TRT(original((i++ * 7919) % kRows)));
}

void PlainIndexedLookup(benchmark::State& state)
{
    World& w = world();
    sqlite3* db = nullptr;
    sqlite3_open_v2(qPrintable(w.dir.filePath(QStringLiteral("Language2.qv3db"))), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray key = db::builtInStandardPassword().toUtf8();
    sqlite3_key(db, key.constData(), key.size());
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Uebersetzt2 FROM Ausgaben WHERE Original = ?", -1, &stmt, nullptr);
    QList<QByteArray> texts;
    for (int i = 0; i < kDistinctLookups; ++i)
        texts << original((i * 7919) % kRows).toUtf8();
    int i = 0;
    for (auto _ : state) {
        const QByteArray& t = texts[i++ % kDistinctLookups];
        sqlite3_bind_text(stmt, 1, t.constData(), t.size(), SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void TransFormOf50Controls(benchmark::State& state)
{
    World& w = world();
    w.useLanguage(QStringLiteral("2"), false);
    QWidget window;
    window.setObjectName(QStringLiteral("frmBench"));
    QList<QLabel*> labels;
    for (int i = 0; i < 50; ++i)
        labels << new QLabel(&window);
    for (auto _ : state) {
        state.PauseTiming();
        window.setWindowTitle(original(1));
        for (int i = 0; i < 50; ++i)
            labels[i]->setText(QStringLiteral("Beschriftung %1").arg(i));
        state.ResumeTiming();
        platform::QtForm form(&window);
        w.forms->Trans_Form(form, QStringLiteral("qv_Runtime"));
    }
}

}  // namespace

BENCHMARK(PlainIndexedLookup);
BENCHMARK(TrtCacheHit);
BENCHMARK(TrtUncached);
BENCHMARK(TrtCollectionMode);
BENCHMARK(TransFormOf50Controls)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
