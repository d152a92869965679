#pragma once
// A private session bus whose server draws on an X display of the test's own
// (Xvfb) and, with accessibility, offers its windows to AT-SPI; the server
// may be given a language for Qt's own texts (the buttons of a message box).
// Skips the test when a program it needs is not installed (fails it under
// CI, see support/RequiredTools.h).

#include "BusFixture.h"
#include "XvfbDisplay.h"

class DisplayFixture : public BusFixture {
protected:
    // locale: LANG/LC_ALL of the server ("C.UTF-8" for English buttons,
    // "de_DE.UTF-8" for German ones); empty leaves the environment's.
    // desktop: what the server draws on (an Xvfb of 1024 x 768 unless said).
    explicit DisplayFixture(bool accessibility, QString locale = {}, Desktop desktop = {})
        : display_(std::move(desktop)), accessibility_(accessibility), locale_(std::move(locale))
    {
    }

    void SetUp() override;
    void TearDown() override;
    void prepareServerEnvironment(QProcessEnvironment& e) override;

    // Presses the button `button` of the window `title` as a screen reader does.
    bool press(const QString& title, const QString& button)
    {
        return display_.act(title, QStringLiteral("push button"), button, QStringLiteral("Press"));
    }
    // A qvctl's exit status once it ended (-1 when it did not within 20 s).
    int exitOf(QProcess* p)
    {
        if (!waitUntil([p] { return p->state() == QProcess::NotRunning; }, 20000))
            return -1;
        return p->exitCode();
    }

    XvfbDisplay display_;

private:
    bool accessibility_;
    QString locale_;
};
