// The extended message box, the web shortcuts and the folder picker on a
// real display (Xvfb), from real client processes (qvctl); the desktop's
// URL opener is a recording stand-in on the server's PATH, so nothing is
// ever opened and every address it was handed can be read back.

#include "DisplayFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class DialogServicesTest : public DisplayFixture {
protected:
    DialogServicesTest() : DisplayFixture(true, QStringLiteral("C.UTF-8")) {}

    void SetUp() override
    {
        // xdg-open as the server finds it: it writes each argument on a
        // line of its own, then an end mark.
        const QString opener = bin_.filePath(QStringLiteral("xdg-open"));
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.log\"; done\nprintf -- '--\\n' >> \"$0.log\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DisplayFixture::SetUp();
    }
    void prepareServerEnvironment(QProcessEnvironment& e) override
    {
        DisplayFixture::prepareServerEnvironment(e);
        e.insert(QStringLiteral("PATH"), bin_.path() + QLatin1Char(':') + e.value(QStringLiteral("PATH")));
        e.remove(QStringLiteral("BROWSER"));
        e.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
    }
    // The argument lists the opener was started with, once `count` came.
    QList<QStringList> opened(int count)
    {
        QList<QStringList> calls;
        waitUntil([&] {
            QFile log(bin_.filePath(QStringLiteral("xdg-open.log")));
            calls.clear();
            if (!log.open(QIODevice::ReadOnly))
                return false;
            QStringList current;
            for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (line == QLatin1String("--")) {
                    calls << current;
                    current.clear();
                } else {
                    current << line;
                }
            }
            return calls.size() >= count;
        });
        return calls;
    }

    QTemporaryDir bin_;
};

// Catches: the modal box answering something else than the pressed button
// or not showing the set's buttons; the modeless form waiting, showing the
// set's buttons or another icon than the exact-value rule gives.
TEST_F(DialogServicesTest, MsgBoxExtIsTheDesktopsBoxOrTheModelessMessageWindow)
{
    QProcess* modal = startQvctl({QStringLiteral("msgbox"), QStringLiteral("Weiter?"), QStringLiteral("--buttons"),
                                  QStringLiteral("yesno"), QStringLiteral("--title"), QStringLiteral("Frage")});
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Weiter?"));
    EXPECT_EQ(box->buttons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
    ASSERT_TRUE(display_.press(box->buttons.at(1)));
    EXPECT_EQ(waitForLine(modal, QStringLiteral("(")), QStringLiteral("No (7)"));
    EXPECT_EQ(exitOf(modal), 7);

    QString out;
    EXPECT_EQ(runQvctl({QStringLiteral("msgbox"), QStringLiteral("Zeile 1\r\nZeile 2"), QStringLiteral("--buttons"),
                        QStringLiteral("yesnocancel"), QStringLiteral("--icon"), QStringLiteral("4144"), QStringLiteral("--title"),
                        QStringLiteral("Nebenbei"), QStringLiteral("--modeless")},
                       &out),
              0)
        << "returns before anybody answers";
    const auto w = display_.waitForAccessibleWindow(QStringLiteral("Nebenbei"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->all(QStringLiteral("image")).at(0).name, QStringLiteral("INFORMATION"));
    EXPECT_EQ(w->all(QStringLiteral("label")).at(0).name, QStringLiteral("Zeile 1\nZeile 2"));
    ASSERT_TRUE(w->find(QStringLiteral("push button"), QStringLiteral("OK")));
    EXPECT_FALSE(w->find(QStringLiteral("push button"), QStringLiteral("Cancel")));
    ASSERT_TRUE(display_.act(QStringLiteral("Nebenbei"), QStringLiteral("push button"), QStringLiteral("OK"), QStringLiteral("Press")));
    EXPECT_TRUE(waitUntil([&] { return display_.accessibleWindows(QStringLiteral("Nebenbei")).empty(); }));
}

// Catches: an address changed, split or run through a shell on its way to
// the opener (the file would exist), the table not consulted, a number
// outside the table opening anything.
TEST_F(DialogServicesTest, WebShortcutsHandTheAddressToTheOpenerAsOneArgument)
{
    const QString marker = bin_.filePath(QStringLiteral("executed"));
    const QString hostile = QStringLiteral("https://example.com/a b?q=\"x\";$(touch %1)`touch %1`'").arg(marker);
    writeSettings(installedSettings() + "[GLOBAL\\WWW]\r\nHomepage=https://www.example.de/ava\r\n");
    EXPECT_EQ(runQvctl({QStringLiteral("web"), QStringLiteral("6")}), 0);
    EXPECT_EQ(runQvctl({QStringLiteral("web"), QStringLiteral("0"), hostile}), 0);
    const QList<QStringList> calls = opened(2);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], QStringList{QStringLiteral("https://www.example.de/ava")});
    ASSERT_EQ(calls[1].size(), 1) << "one argument";
    EXPECT_EQ(QUrl::fromPercentEncoding(calls[1][0].toUtf8()), hostile) << qPrintable(calls[1][0]);
    EXPECT_FALSE(QFile::exists(marker)) << "nothing of the address was executed";

    QProcess* bad = startQvctl({QStringLiteral("web"), QStringLiteral("11")});
    const auto box = display_.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Fehler beim Starten des Default-Internet-Browsers\nSystem: Subscript out of range"));
    ASSERT_TRUE(display_.press(QStringLiteral("OK")));
    EXPECT_EQ(exitOf(bad), 0);
    EXPECT_EQ(opened(2).size(), 2) << "nothing more was opened";
}

// Catches: GoToWeb waiting for the warning, the warning's window or icon
// not as the message window's rules make it.
TEST_F(DialogServicesTest, WebWithoutAnAddressWarnsWithoutWaiting)
{
    EXPECT_EQ(runQvctl({QStringLiteral("web"), QStringLiteral("0")}), 0);
    const auto w = display_.waitForAccessibleWindow(QStringLiteral("Starte Internet-Browser..."));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->all(QStringLiteral("label")).at(0).name, QStringLiteral("Keine Website angegeben, Vorgang wird abgebrochen !"));
    EXPECT_EQ(w->all(QStringLiteral("image")).at(0).name, QStringLiteral("INFORMATION"));
    ASSERT_TRUE(display_.act(QStringLiteral("Starte Internet-Browser..."), QStringLiteral("push button"), QStringLiteral("OK"),
                             QStringLiteral("Press")));
}

// Catches: the chosen folder not read back with its "/", a cancel reported
// as a choice, the title not shown.
TEST_F(DialogServicesTest, TheFolderPickerGivesTheChosenFolderOrCancel)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Daten 2026"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess* choose = startQvctl({QStringLiteral("folder"), QStringLiteral("--title"), QStringLiteral("Ordner wählen")});
    const QString id = display_.waitForWindow(QStringLiteral("Ordner wählen"));
    ASSERT_FALSE(id.isEmpty());
    display_.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    display_.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), folder});
    display_.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_EQ(waitForLine(choose, QStringLiteral("/")), folder + QLatin1Char('/'));
    EXPECT_EQ(exitOf(choose), 0);

    QProcess* cancel = startQvctl({QStringLiteral("folder"), QStringLiteral("--title"), QStringLiteral("Abbrechen bitte")});
    ASSERT_TRUE(display_.answer(QStringLiteral("Abbrechen bitte"), QStringLiteral("Escape")));
    EXPECT_EQ(exitOf(cancel), 1);
}
