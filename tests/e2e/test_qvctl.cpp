// qvctl as a script uses it: bad input is answered with a message and exit
// status 2, never with an abort, a refused call with status 1, and the meter
// reads its input only once the meter has been started.

#include "BusFixture.h"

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
        BadInput{words("gibtsnicht"), "unknown command"}));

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

}  // namespace
