#pragma once
// What the tests of the dialog windows' logic share: a form that records
// its translation, and a dialog environment whose translation marks every
// text it translated ("<text>"), whose settings are a table, and which
// counts the loaded windows.

#include "dialogs/DialogEnvironment.h"
#include "translation/FormControls.h"

#include <QMap>
#include <QPair>
#include <QStringList>

namespace qv::test {

class FakeForm : public translation::TranslatableForm {
public:
    explicit FakeForm(QString name) : name_(std::move(name)) {}
    QString name() const override { return name_; }
    QString caption() const override { return {}; }
    void setCaption(const QString&) override {}
    std::vector<std::unique_ptr<translation::FormControl>> controls() override { return {}; }

private:
    QString name_;
};

struct DialogTestEnvironment {
    QMap<QPair<QString, QString>, QString> settings;  // (group, key) -> value
    QStringList steps;                                // "translate frmX", "skin", "release", "browser <address>"
    int loaded = 0;                                   // windows loaded minus unloaded
    DialogEnvironment env;

    DialogTestEnvironment()
    {
        env.TRT = [](const QString& text) { return QLatin1Char('<') + text + QLatin1Char('>'); };
        env.setting = [this](const QString& group, const QString& key, const QString& fallback) {
            return settings.value({group, key}, fallback);
        };
        env.translateWindow = [this](translation::TranslatableForm& f) { steps << QStringLiteral("translate ") + f.name(); };
        env.applySkin = [this](SkinEngine*) { steps << QStringLiteral("skin"); };
        env.releaseSkin = [this](SkinEngine*) { steps << QStringLiteral("release"); };
        env.windowLoaded = [this] { ++loaded; };
        env.windowUnloaded = [this] { --loaded; };
        env.startBrowser = [this](const QString& address) { steps << QStringLiteral("browser ") + address; };
    }
};

}  // namespace qv::test
