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

    XvfbDisplay display_;

private:
    bool accessibility_;
    QString locale_;
};
