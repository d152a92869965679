// qvctl as a script uses it: bad input is answered with a message and exit
// status 2 before any server is started, never with an abort, a refused
// call with status 1, and the meter reads its input only once the meter has
// been started. Help and version need no server either; values typed for a
// text setting stay as typed; --format=json keeps every character.

#include "BusFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QTemporaryDir>

#include <ostream>

namespace {

struct BadInput {
    QStringList args;
    const char* message;  // part of what qvctl writes to standard error
};

void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << qPrintable(c.args.join(QLatin1Char(' ')));
}

class QvctlBadInputTest : public BusFixture, public ::testing::WithParamInterface<BadInput> {};

TEST_P(QvctlBadInputTest, IsRefusedWithAMessageAndStatusTwo)
{
    QString out, err;
    EXPECT_EQ(runQvctl(GetParam().args, &out, &err), 2) << qPrintable(err);
    EXPECT_TRUE(err.startsWith(QStringLiteral("qvctl"))) << qPrintable(err);
    EXPECT_TRUE(err.contains(QString::fromUtf8(GetParam().message))) << qPrintable(err);
    EXPECT_EQ(activationCount(), 0) << "refused before any connection was made";
}

QStringList words(const char* line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Values, QvctlBadInputTest,
    ::testing::Values(
        // object paths: "/" or "/"-separated names of [A-Za-z0-9_]
        BadInput{words("call qv_Misc Vestwin_Eintrag o:"), "no object path"},
        BadInput{words("call qv_Misc Vestwin_Eintrag o:x"), "no object path"},
        BadInput{words("call qv_Misc Vestwin_Eintrag s:G s:K o:/a/"), "no object path"},
        BadInput{words("call qv_Misc Vestwin_Eintrag s:G s:K o:/a//b"), "no object path"},
        BadInput{words("call qv_Misc Vestwin_Eintrag s:G s:K o:/a-b"), "no object path"},
        BadInput{words("call qv_Misc Vestwin_Eintrag s:G s:K o:qv.Bus:"), "no object path"},
        BadInput{words("post send vTag=o:x"), "no object path"},
        BadInput{words("post send vTag=o:/qv/../x"), "no object path"},
        // bus names: two or more "."-separated names, unique ones with ":"
        BadInput{words("post send vTag=o:nodots:/a"), "no bus name"},
        BadInput{words("post send vTag=o:1qv.Bus:/a"), "no bus name"},
        BadInput{words("post send vTag=o::1:/a"), "no bus name"},
        BadInput{words("post send vTag=o:qv..Bus:/a"), "no bus name"},
        // a monitor's answer is checked before it starts
        BadInput{words("post monitor --set vTag=o:x"), "no object path"},
        BadInput{words("post monitor --set Fehlt=1"), "no post field"},
        BadInput{words("post monitor --append lMessageID=1"), "takes a text field"},
        // other values and usage
        BadInput{words("call qv_Misc Vestwin_Eintrag i:abc"), "does not fit its type"},
        BadInput{words("post send Fehlt=1"), "no post field"},
        BadInput{words("meter --max zehn"), "takes a whole number"},
        BadInput{words("settings get"), "settings get GROUP KEY"},
        BadInput{words("gibtsnicht"), "unknown command"},
        // every command's usage, read whole before the server is asked
        BadInput{{}, "no command given"},
        BadInput{words("--gibtsnicht"), "Unknown option 'gibtsnicht'"},
        BadInput{words("--format=xml locale"), "--format is text or json"},
        BadInput{words("locale --format"), "--format needs a value"},
        BadInput{words("help gibtsnicht"), "unknown command"},
        BadInput{words("call qv_Misc"), "call CLASS MEMBER"},
        BadInput{words("call qv_Misc WinPfad --bunt"), "unknown option --bunt"},
        BadInput{words("call qv_Misc WinPfad + --put"), "a member name is missing"},
        BadInput{words("typeinfo"), "typeinfo CLASS"},
        BadInput{words("hold"), "hold CLASS"},
        BadInput{words("settings"), "settings get GROUP KEY"},
        BadInput{words("settings set G K"), "settings get GROUP KEY"},
        BadInput{words("settings set G K i:viel"), "does not fit its type"},
        BadInput{words("settings dir"), "settings get GROUP KEY"},
        BadInput{words("registry get HKCU"), "registry keys ROOT PATH"},
        BadInput{words("registry set HKCU Software a"), "registry keys ROOT PATH"},
        BadInput{words("registry set HKCU Software a d:x"), "does not fit its type"},
        BadInput{words("registry set HKCU Software a o:/qv/obj_1"), "has no text for the registry"},
        BadInput{words("registry keys HKXX Software"), "unknown registry root"},
        BadInput{words("registry rename HKCU Software"), "registry keys ROOT PATH"},
        BadInput{words("locale Wetter"), "unknown locale item"},
        BadInput{words("locale a b"), "locale [ITEM]"},
        BadInput{words("user set Anna sieben geheim"), "must be a whole number"},
        BadInput{words("user get Anna"), "user set NAME ID PASSWORD"},
        BadInput{words("post"), "post send"},
        BadInput{words("post monitor --count viele"), "must be a whole number"},
        BadInput{words("meter --min"), "--min needs a value"},
        BadInput{words("meter --bunt"), "unknown option"},
        BadInput{words("error"), "error NUMBER"},
        BadInput{words("error zehn"), "must be a whole number"},
        BadInput{words("error 5 --style laut"), "--style is emi, emw or msg"},
        BadInput{words("message"), "message TEXT"},
        BadInput{words("message Hallo --default 9"), "--default is 1, 2, 3 or 4"},
        BadInput{words("msgbox Hallo --buttons vielleicht"), "--buttons must be a whole number or a name"},
        BadInput{words("msgbox Hallo Welt"), "one text only"},
        BadInput{words("web"), "web N [ADDRESS]"},
        BadInput{words("web sechs"), "the page number must be a whole number"},
        BadInput{words("folder Daten"), "folder [--title T]"},
        BadInput{words("splash --version 1.2"), "MAJOR.MINOR.REVISION"},
        BadInput{words("about --app eins"), "--app takes a whole number"},
        BadInput{words("clip"), "clip set AREA"},
        BadInput{words("clip get irgendwo"), "AREA must be a whole number or a name"},
        BadInput{words("clip set 1 --object o:x"), "no object path"},
        BadInput{words("clip kopieren 1"), "clip set AREA"}));

// Catches: a command without help, help or version that start the server,
// help on standard error or with another status. The commands are the ones
// the tool's own help lists.
TEST_F(BusFixture, HelpAndVersionAnswerWithoutAServer)
{
    QString out, err;
    ASSERT_EQ(runQvctl({QStringLiteral("--help")}, &out, &err), 0) << qPrintable(err);
    const qsizetype start = out.indexOf(QStringLiteral("\nCommands:\n")), end = out.indexOf(QStringLiteral("\nOptions:\n"));
    ASSERT_TRUE(start > 0 && end > start) << qPrintable(out);
    QStringList commands;
    for (const QString& line : out.mid(start, end - start).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")))
            commands << line.trimmed().section(QLatin1Char(' '), 0, 0);
    commands.removeDuplicates();
    EXPECT_GE(commands.size(), 18) << qPrintable(commands.join(QLatin1Char(' ')));
    for (const QString& command : commands) {
        for (const QStringList& args : {QStringList{command, QStringLiteral("--help")}, QStringList{command, QStringLiteral("-h")},
                                        QStringList{QStringLiteral("help"), command}}) {
            SCOPED_TRACE(qPrintable(args.join(QLatin1Char(' '))));
            EXPECT_EQ(runQvctl(args, &out, &err), 0) << qPrintable(err);
            EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: qvctl ") + command)) << qPrintable(out);
            EXPECT_TRUE(out.contains(QStringLiteral("-h, --help"))) << qPrintable(out);
        }
    }
    for (const char* line : {"-h", "help", "--version", "--format=json --help", "--unattended --version"}) {
        EXPECT_EQ(runQvctl(words(line), &out, &err), 0) << line << ": " << qPrintable(err);
        EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: qvctl")) || out == QStringLiteral("qvctl " QV_VERSION "\n")) << qPrintable(out);
    }
    EXPECT_EQ(activationCount(), 0);

    // The count is real: a command that calls the server starts one.
    EXPECT_EQ(runQvctl({QStringLiteral("locale"), QStringLiteral("--unattended"), QStringLiteral("DatumTrennzeichen")}, &out, &err), 0)
        << qPrintable(err);
    EXPECT_EQ(activationCount(), 1);
}

// Values the bus accepts still go through.
TEST_F(BusFixture, QvctlSendsValidObjectReferences)
{
    for (const char* value : {"vTag=o:/", "vTag=o:/qv/obj_1", "vTag=o::1.42:/a/b", "vTag=o:qv_Runtime.Server:/qv_Runtime"}) {
        QString out, err;
        EXPECT_EQ(runQvctl({QStringLiteral("post"), QStringLiteral("send"), QString::fromUtf8(value)}, &out, &err), 0)
            << value << ": " << qPrintable(err);
        EXPECT_TRUE(out.startsWith(QStringLiteral("sent: "))) << qPrintable(out);
    }
}

// The meter's input may be there (or at its end) before the start call has
// returned; it is read afterwards, whatever the range. A range the server
// refuses is a failed call: status 1 once the input has ended.
TEST_F(BusFixture, QvctlMeterReadsItsInputOnlyAfterTheStart)
{
    struct Case {
        QStringList args;
        QByteArray input;
        int status;
    };
    const Case cases[] = {
        {words("meter --max -5 --min 5"), "1\n2\n", 1},
        {words("meter --max -5 --min 5"), "", 1},
        {words("meter --caption Eingabe"), "10\n#Schritt\n20", 0},
        {words("meter --caption Leer"), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(QLatin1Char(' ')) + QStringLiteral(" <<< ") + QString::fromUtf8(c.input)));
        QProcess* qvctl = startQvctl(c.args);
        qvctl->write(c.input);
        qvctl->closeWriteChannel();
        ASSERT_TRUE(waitUntil([&] { return qvctl->state() == QProcess::NotRunning; }, 30000));
        const QString err = QString::fromUtf8(qvctl->readAllStandardError());
        EXPECT_EQ(qvctl->exitStatus(), QProcess::NormalExit) << qPrintable(err);
        EXPECT_EQ(qvctl->exitCode(), c.status) << qPrintable(err);
        EXPECT_EQ(err.contains(QStringLiteral("refused the range")), c.status == 1) << qPrintable(err);
        EXPECT_FALSE(err.contains(QStringLiteral("expected"))) << qPrintable(err);
    }
}

// Catches: a value for a text setting guessed as a number or a Boolean (a
// postcode losing its leading zero, "1e3" becoming 1000), a prefix not
// honoured where the user asked for a type.
TEST_F(BusFixture, SettingsAndRegistryStoreWhatWasTyped)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"01234", "01234"}, {"1e3", "1e3"},   {"true", "true"},   {"null", "null"},   {"0x10", "0x10"},
        {"-0", "-0"},       {"a b\tc", "a b\tc"}, {"i:0012", "12"}, {"s:i:12", "i:12"}, {"b:true", "True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString out, err;
        ASSERT_EQ(runQvctl({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("Kunde"), QStringLiteral("PLZ"),
                            QString::fromUtf8(c.typed)},
                           nullptr, &err),
                  0)
            << qPrintable(err);
        ASSERT_EQ(runQvctl({QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("Kunde"), QStringLiteral("PLZ")}, &out), 0);
        EXPECT_EQ(out, QString::fromUtf8(c.stored) + QLatin1Char('\n'));
        ASSERT_EQ(runQvctl({QStringLiteral("registry"), QStringLiteral("set"), QStringLiteral("HKCU"), QStringLiteral("Software\\Kunde"),
                            QStringLiteral("PLZ"), QString::fromUtf8(c.typed)},
                           nullptr, &err),
                  0)
            << qPrintable(err);
        ASSERT_EQ(runQvctl({QStringLiteral("registry"), QStringLiteral("get"), QStringLiteral("HKCU"), QStringLiteral("Software\\Kunde"),
                            QStringLiteral("PLZ")},
                           &out),
                  0);
        EXPECT_EQ(out, QString::fromUtf8(c.stored) + QLatin1Char('\n'));
    }
    // call keeps guessing: it calls members of any type.
    QString out;
    ASSERT_EQ(runQvctl(words("call qv_Misc Vestwin_Schreiben s:Kunde s:Nummer 01234"), &out), 0);
    ASSERT_EQ(runQvctl(words("settings get Kunde Nummer"), &out), 0);
    EXPECT_EQ(out, QStringLiteral("1234\n"));
}

// What a command prints with --format=json, as one JSON document per line.
QList<QJsonValue> jsonLines(const QString& out)
{
    QList<QJsonValue> docs;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + line.toUtf8() + "]", &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(line);
        docs << doc.array().at(0);
    }
    return docs;
}

// Catches: values with tabs, line breaks, quotes or backslashes split or
// mangled in JSON, a command that prints several values without a JSON
// form, --format not taken after the command.
TEST_F(BusFixture, JsonKeepsEveryCharacterOfEveryValue)
{
    const QString awkward = QStringLiteral("Zeile 1\nZeile\t2 \"zitiert\" \\ ende");
    QString out, err;
    ASSERT_EQ(runQvctl({QStringLiteral("registry"), QStringLiteral("set"), QStringLiteral("HKCU"), QStringLiteral("Software\\J"),
                        QStringLiteral("Name\tmit Tab"), awkward},
                       nullptr, &err),
              0)
        << qPrintable(err);
    ASSERT_EQ(runQvctl({QStringLiteral("registry"), QStringLiteral("set"), QStringLiteral("HKCU"), QStringLiteral("Software\\J"),
                        QStringLiteral("Zweiter"), QStringLiteral("2")}),
              0);
    ASSERT_EQ(runQvctl({QStringLiteral("--format=json"), QStringLiteral("registry"), QStringLiteral("entries"), QStringLiteral("HKCU"),
                        QStringLiteral("Software\\J")},
                       &out, &err),
              0)
        << qPrintable(err);
    QList<QJsonValue> docs = jsonLines(out);
    ASSERT_EQ(docs.size(), 1) << qPrintable(out);
    const QJsonArray entries = docs[0].toArray();
    ASSERT_EQ(entries.size(), 2) << qPrintable(out);
    EXPECT_EQ(entries[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Name\tmit Tab"));
    EXPECT_EQ(entries[0].toObject().value(QStringLiteral("value")).toString(), awkward);
    EXPECT_EQ(entries[1].toObject().value(QStringLiteral("value")).toString(), QStringLiteral("2"));

    // The areas last as long as the server: an object held keeps it.
    auto holder = client();
    const auto held = holder.create(QStringLiteral("qv_Clip"));
    ASSERT_EQ(runQvctl({QStringLiteral("clip"), QStringLiteral("set"), QStringLiteral("clip"), QStringLiteral("--modul"), awkward,
                        QStringLiteral("--ids"), QStringLiteral("1;2;3"), QStringLiteral("--separator"), QStringLiteral(";")}),
              0);
    ASSERT_EQ(runQvctl({QStringLiteral("clip"), QStringLiteral("get"), QStringLiteral("clip"), QStringLiteral("--format"),
                        QStringLiteral("json")},
                       &out, &err),
              0)
        << qPrintable(err);
    docs = jsonLines(out);
    ASSERT_EQ(docs.size(), 1) << qPrintable(out);
    const QJsonObject clip = docs[0].toObject();
    EXPECT_EQ(clip.value(QStringLiteral("sModul")).toString(), awkward);
    EXPECT_EQ(clip.value(QStringLiteral("sIDList")).toString(), QStringLiteral("1\u017e2\u017e3"));
    EXPECT_EQ(clip.value(QStringLiteral("lIDCount")).toInt(), 3);
    EXPECT_TRUE(clip.value(QStringLiteral("oObject")).isNull());

    // Every command that prints several values has its JSON form.
    const struct {
        QStringList args;
        QJsonValue::Type type;
    } forms[] = {
        {words("locale --format=json"), QJsonValue::Object},
        {words("--format=json user get"), QJsonValue::Object},
        {words("--format=json registry keys HKCU Software"), QJsonValue::Array},
        {words("--format=json call qv_Misc WinPfad s:SYSTEM + Vestwin_Eintrag s:G s:K s:x"), QJsonValue::Array},
        {words("--format=json post send lMessageID=7 sDB_IDList=s:a"), QJsonValue::Object},
        {words("--format=json settings get Kunde PLZ 01234"), QJsonValue::String},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(qPrintable(f.args.join(QLatin1Char(' '))));
        ASSERT_EQ(runQvctl(f.args, &out, &err), 0) << qPrintable(err);
        docs = jsonLines(out);
        ASSERT_EQ(docs.size(), 1) << qPrintable(out);
        EXPECT_EQ(docs[0].type(), f.type) << qPrintable(out);
    }
    ASSERT_EQ(runQvctl(words("--format=json call qv_Misc Vestwin_Eintrag s:G s:K s:x"), &out), 0);
    const QJsonObject call = jsonLines(out).value(0).toArray().at(0).toObject();
    EXPECT_EQ(call.value(QStringLiteral("result")).toString(), QStringLiteral("x"));
    EXPECT_EQ(call.value(QStringLiteral("args")).toArray().at(0).toString(), QStringLiteral("G"));
}

// The server's PATH is a folder of the test's, where xdg-open is what a case
// puts there (or nothing).
class QvctlWebTest : public BusFixture {
protected:
    void prepareServerEnvironment(QProcessEnvironment& e) override
    {
        e.insert(QStringLiteral("PATH"), bin_.path());
        e.remove(QStringLiteral("BROWSER"));
        e.remove(QStringLiteral("DEFAULT_BROWSER"));
    }
    void useOpener(const QByteArray& script)
    {
        const QString path = bin_.filePath(QStringLiteral("xdg-open"));
        QFile::remove(path);
        if (script.isEmpty())
            return;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir bin_;
};

// Catches: an address that no program took reported as opened (status 0,
// nothing said), an opener that took it reported as a failure.
TEST_F(QvctlWebTest, ReportsAnAddressNoProgramTook)
{
    writeSettings(installedSettings() + "[GLOBAL\\WWW]\r\nHomepage=https://www.example.de/ava\r\n");
    const struct {
        const char* opener;
        QByteArray script;  // empty: no xdg-open at all
        int status;
    } cases[] = {
        {"none", {}, 1},
        {"finds no browser", "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n", 1},
        {"takes it", "#!/bin/sh\nexit 0\n", 0},
        {"stays with the browser", "#!/bin/sh\nexec /bin/sleep 10\n", 0},
    };
    for (const auto& c : cases) {
        useOpener(c.script);
        for (const QStringList& args : {words("web 6"), words("web 0 https://example.com/seite")}) {
            SCOPED_TRACE(c.opener + std::string(": ") + qPrintable(args.join(QLatin1Char(' '))));
            QString out, err;
            EXPECT_EQ(runQvctl(args, &out, &err), c.status) << qPrintable(err);
            EXPECT_EQ(err.contains(QStringLiteral("53: No program could open the address")), c.status == 1) << qPrintable(err);
        }
    }
}

}  // namespace
