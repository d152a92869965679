// Costs of the translation against a language database of 20 000 rows.
// Baselines: one indexed point lookup with a prepared statement straight on
// the same (encrypted) file through the SQLCipher C API, and for the TRT
// cache hit a gettext hit (dgettext of a text in a catalogue already
// loaded, made with msgfmt in the run's temporary folder).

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
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include "MicroMain.h"

#include <benchmark/benchmark.h>
// sqlite3_key is declared only for builds with the codec.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

using namespace qv;

namespace {

// Rows written to Ausgaben. The benchmarks pick texts by an index taken modulo this count, so
// every index names a stored row.
constexpr int kRows = 20000;
// How many texts the uncached and plain lookups cycle through. The index (i * 7919) % 20000
// repeats only every 20 000 steps, since 7919 shares no factor with 20000, so these 10 000 texts
// are distinct: i = 1, 2 and 3 give rows 7919, 15838 and 3757.
constexpr int kDistinctLookups = 10000;

// Zero-padded to five digits, so original(42) is "Ausgabetext Nummer 00042". The same function
// builds the rows, the lookups and the gettext msgid, so all of them match.
QString original(int i) { return QStringLiteral("Ausgabetext Nummer %1").arg(i, 5, 10, QLatin1Char('0')); }
// Unpadded, so translated(42) is "Output text 42". The checks compare the results of TRT and
// gettext with it.
QString translated(int i) { return QStringLiteral("Output text %1").arg(i); }

// The text TrtCacheHit translates again and again; the gettext baseline
// looks up the same text.
constexpr int kRepeatedText = 4711;
constexpr const char* kGettextDomain = "qv_translation_bench";

// Answers every message box with 1 and shows nothing, so no dialog can stop an unattended run.
struct NoBox : MessageBox {
    int show(const QString&, const QString&, int) override { return 1; }
};
// Answers every error report with 2 without asking anyone.
struct NoReporter : ErrorReporter {
    int reportWithRetry(const ErrState&, const QString&, const QString&) override { return 2; }
};

// One language database and the services over it, for the whole run.
struct World {
    // Members are built in declaration order: ini reads dir, settings calls back for ini, and
    // databases takes engine and settings. Moving any of them above what it uses breaks
    // construction.
    QTemporaryDir dir;
    NoBox box;
    NoReporter reporter;
    ProcessState process;
    platform::SqlCipherEngine engine;
    QString ini = dir.filePath(QStringLiteral("suite.ini"));
    Settings settings{[this] { return ini; }, reporter};
    db::DatabaseConstants databases{engine, trace::processTrace(), &settings};
    // useLanguage replaces these three services together, each time it rewrites the settings file.
    std::unique_ptr<translation::LanguageDatabase> language;
    std::unique_ptr<translation::TextTranslation> trt;
    std::unique_ptr<translation::FormTranslation> forms;

    World()
    {
        process.devModeChecked = true;
        // Created encrypted with the built-in standard password, the same key PlainIndexedLookup
        // hands to SQLCipher.
        auto db = engine.createDatabase(dir.filePath(QStringLiteral("Language2.qv3db")), QStringLiteral(";pwd=") + db::builtInStandardPassword());
        translation::createLanguageSchema(*db);
        // One transaction around all 20 050 inserts, committed once instead of once per row.
        db->beginTrans();
        for (int i = 0; i < kRows; ++i)
            db->execute(QStringLiteral("INSERT INTO Ausgaben (Original, Uebersetzt2) VALUES (?, ?)"),
                        {Variant::string(original(i)), Variant::string(translated(i))});
        // Fifty captions, "Beschriftung 0" to "Beschriftung 49": the same texts
        // TransFormOf50Controls puts on its labels.
        for (int i = 0; i < 50; ++i)
            db->execute(QStringLiteral("INSERT INTO Beschriftung (Original, Uebersetzt2) VALUES (?, ?)"),
                        {Variant::string(QStringLiteral("Beschriftung %1").arg(i)), Variant::string(QStringLiteral("Label %1").arg(i))});
        db->commitTrans();
        // Closed before the services open the same file.
        db->close();
        useLanguage(QStringLiteral("2"), false);
    }

    // Rewrites the settings file for language sprache, adding AlwaysAddText=YES when collect is
    // set, then builds fresh services that read it.
    void useLanguage(const QString& sprache, bool collect)
    {
        QFile f(ini);
        // Truncate drops what an earlier call wrote, so the collection section written for
        // language 1 does not linger into language 2.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("[Datei Verzeichnisse]\r\nSYSTEM=" + dir.path().toUtf8() + "\r\n[Programm Version]\r\nSprache=" + sprache.toUtf8() + "\r\n"
                + (collect ? "[Sprache]\r\nAlwaysAddText=YES\r\n" : ""));
        f.close();
        // Dependents are torn down first: forms refers to trt and to the language database, and
        // trt refers to the language database, so neither may outlive what it refers to.
        forms.reset();
        trt.reset();
        // The old language database is destroyed only after the new one exists; by then nothing
        // refers to it, since forms and trt are gone.
        language = std::make_unique<translation::LanguageDatabase>(settings, engine, databases, box, process);
        trt = std::make_unique<translation::TextTranslation>(*language);
        forms = std::make_unique<translation::FormTranslation>(*language, *trt);
        language->bTrans_Init(0);
    }
};

// Built once, on first use. main reaches it through prepareGettextCatalogue before any benchmark
// runs, so building the 20 000 rows is never timed.
World& world()
{
    static World w;
    return w;
}

// The checking call proves the text translates and also makes it the text translated last, so
// every timed call is the one-entry cache's hit.
void TrtCacheHit(benchmark::State& state)
{
    World& w = world();
    w.useLanguage(QStringLiteral("2"), false);
    const QString text = original(kRepeatedText);
    if (w.trt->TRT(text) != translated(kRepeatedText))
        state.SkipWithError("TRT did not translate the text");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.trt->TRT(text));
}

// The first locale of these that the system has, for gettext's messages
// category: in the C locale gettext translates nothing.
const char* useMessagesLocale()
{
    // Sets LC_MESSAGES for the whole process and returns the first name the system accepts.
    for (const char* name : {"de_DE.UTF-8", "C.UTF-8", "en_US.UTF-8"})
        if (std::setlocale(LC_MESSAGES, name))
            return name;
    throw std::runtime_error("no UTF-8 locale for gettext (de_DE.UTF-8, C.UTF-8, en_US.UTF-8)");
}

// A catalogue of one text, compiled by msgfmt into <folder>/<locale>/LC_MESSAGES
// and bound to kGettextDomain; checked to translate.
void prepareGettextCatalogue(const QString& folder)
{
    // gettext looks for <folder>/<locale>/LC_MESSAGES/<domain>.mo, so the folder is named after
    // the locale just set.
    const QString messages = folder + QLatin1Char('/') + QLatin1String(useMessagesLocale()) + QStringLiteral("/LC_MESSAGES");
    QDir().mkpath(messages);
    const QString po = folder + QStringLiteral("/bench.po");
    QFile source(po);
    if (!source.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the gettext catalogue source");
    // The empty msgid's header declares UTF-8; the single entry maps original(4711) to
    // translated(4711).
    source.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"" + original(kRepeatedText).toUtf8()
                 + "\"\nmsgstr \"" + translated(kRepeatedText).toUtf8() + "\"\n");
    source.close();
    const QString mo = messages + QLatin1Char('/') + QLatin1String(kGettextDomain) + QStringLiteral(".mo");
    // execute returns msgfmt's exit code, or a negative value when msgfmt cannot be started; both
    // cases throw.
    if (QProcess::execute(QStringLiteral("msgfmt"), {QStringLiteral("-o"), mo, po}) != 0)
        throw std::runtime_error("msgfmt (Debian gettext) failed or is missing");
    ::unsetenv("LANGUAGE");  // it would take precedence over the locale chosen
    ::bindtextdomain(kGettextDomain, QFile::encodeName(folder).constData());
    ::bind_textdomain_codeset(kGettextDomain, "UTF-8");
    // This first dgettext loads the catalogue, so GettextHit later times only lookups in a
    // catalogue already loaded.
    const QByteArray id = original(kRepeatedText).toUtf8();
    if (translated(kRepeatedText).toUtf8() != ::dgettext(kGettextDomain, id.constData()))
        throw std::runtime_error("gettext does not translate from the catalogue msgfmt made");
}

// The baseline of TrtCacheHit: gettext's lookup of a text in a catalogue it
// has loaded already (the first call above loaded it).
void GettextHit(benchmark::State& state)
{
    const QByteArray id = original(kRepeatedText).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(::dgettext(kGettextDomain, id.constData()));
}

// Consecutive texts always differ, because the 10 000 in the list are distinct. So no timed call
// hits the one-entry cache, and each one looks its text up.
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

// Switches to language 1 with AlwaysAddText=YES and builds each text inside the timed loop. The
// benchmarks that need language 2 set it again themselves.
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
    // Opens the same file read-only. sqlite3_key must come before the first statement, because
    // SQLCipher decrypts pages only once the key is set.
    sqlite3_open_v2(qPrintable(w.dir.filePath(QStringLiteral("Language2.qv3db"))), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray key = db::builtInStandardPassword().toUtf8();
    sqlite3_key(db, key.constData(), key.size());
    sqlite3_stmt* stmt = nullptr;
    // Prepared once, outside the loop, so each iteration only binds, steps and resets.
    sqlite3_prepare_v2(db, "SELECT Uebersetzt2 FROM Ausgaben WHERE Original = ?", -1, &stmt, nullptr);
    QList<QByteArray> texts;
    for (int i = 0; i < kDistinctLookups; ++i)
        texts << original((i * 7919) % kRows).toUtf8();
    int i = 0;
    for (auto _ : state) {
        const QByteArray& t = texts[i++ % kDistinctLookups];
        // With SQLITE_STATIC, SQLite keeps the pointer without copying the text; texts outlives
        // every step, which keeps that pointer valid.
        sqlite3_bind_text(stmt, 1, t.constData(), t.size(), SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        // Reset returns the statement to its start, so the next iteration can bind and step again.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Each timed iteration wraps the window in a QtForm and translates it. The title and the 50 label
// texts are put back first, untimed, so every Trans_Form starts from the same untranslated texts.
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

void printNanosecondRatio(const char* what, double ns, const char* baseline, double baseNs)
{
    // Prints only when both times are positive.
    if (ns > 0 && baseNs > 0)
        std::printf("RESULT %s: %.1f ns | baseline %s: %.1f ns | ratio %.1f\n", what, ns, baseline, baseNs, ns / baseNs);
}

}  // namespace

BENCHMARK(GettextHit);
BENCHMARK(TrtCacheHit);
BENCHMARK(PlainIndexedLookup);
BENCHMARK(TrtUncached);
BENCHMARK(TrtCollectionMode);
BENCHMARK(TransFormOf50Controls)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The offscreen platform lets QApplication start without a display; the application object
    // must exist before any QWidget is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::ratioBenchmarkMain(argc, argv, "translation_bench", [](const bench::RunBenchmarks& runBenchmarks) {
        // Also builds the World, so the database exists before timing starts.
        prepareGettextCatalogue(world().dir.path());
        const bench::RatioReporter& r = runBenchmarks();
        // r.us gives microseconds; multiplying by 1e3 turns both times into nanoseconds.
        printNanosecondRatio("TRT of the text translated last (one-entry cache)", r.us("TrtCacheHit") * 1e3,
                             "dgettext of a text in a loaded catalogue", r.us("GettextHit") * 1e3);
        bench::printRatio("TRT of a text not translated last (lookup)", r.us("TrtUncached"),
                          "one prepared indexed lookup through the SQLCipher C API", r.us("PlainIndexedLookup"));
        return 0;
    });
}
