#pragma once
// Fakes for the platform interfaces and small helpers shared by the unit
// tests: the recording message box (the one message-box fake), a scripted
// error reporter, a placement window, an environment override and file
// helpers for temporary directories.

#include "config/ErrorReporter.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "core/PlacementWindow.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <stdexcept>

namespace qv::test {

// Records every box shown and answers with `answer`. With a step log, each
// show also appends "box" to it, so a test that logs the other fakes' steps
// sees where the box came among them; with `fail`, showing throws as a box
// without a display would.
class RecordingMessageBox : public MessageBox {
public:
    struct Call {
        QString text;
        QString title;
        int style;
    };
    int show(const QString& text, const QString& title, int style) override
    {
        if (log)
            log->append(QStringLiteral("box"));
        if (fail)
            throw std::runtime_error("no display");
        calls.append({text, title, style});
        return answer;
    }
    QList<Call> calls;
    int answer = mb::ResultOk;
    QStringList* log = nullptr;
    bool fail = false;
};

// Answers Retry, then Cancel (or the answers given); onReport runs before
// each answer, so a test can repair what failed before choosing Retry.
class ScriptedErrorReporter : public ErrorReporter {
public:
    struct Call {
        ErrState err;
        QString msgText;
        QString title;
    };
    int reportWithRetry(const ErrState& err, const QString& msgText, const QString& title) override
    {
        calls.append({err, msgText, title});
        if (onReport)
            onReport(int(calls.size()));
        return calls.size() <= answers.size() ? answers.at(calls.size() - 1) : mb::ResultCancel;
    }
    QList<Call> calls;
    QList<int> answers{mb::ResultRetry, mb::ResultCancel};
    std::function<void(int callNumber)> onReport;
};

class FakeWindow : public PlacementWindow {
public:
    int left() const override { return l; }
    int top() const override { return t; }
    int width() const override { return w; }
    int height() const override { return h; }
    WindowState windowState() const override { return state; }
    BorderStyle borderStyle() const override { return border; }
    QString placementTag() const override { return tag; }
    void move(int left, int top) override
    {
        l = left;
        t = top;
        ++moves;
    }
    void move(int left, int top, int width, int height) override
    {
        l = left;
        t = top;
        w = width;
        h = height;
        ++moves;
    }
    void setWindowState(WindowState s) override
    {
        state = s;
        ++stateSets;
    }
    void refresh() override { ++refreshes; }
    int screenWidth() const override { return screenW; }
    int screenHeight() const override { return screenH; }
    std::vector<ScreenArea> workAreas() const override { return areas; }
    bool positionIsReal() const override { return realPosition; }

    std::vector<ScreenArea> areas;  // empty: none known
    bool realPosition = true;
    int l = 100, t = 200, w = 3000, h = 2000;
    WindowState state = WindowState::Normal;
    BorderStyle border = BorderStyle::Sizable;
    QString tag = QStringLiteral("3.0|frmAllgMeter");
    int screenW = 28800, screenH = 21600;
    int moves = 0, stateSets = 0, refreshes = 0;
};

// Sets (or with nullopt unsets) an environment variable for the lifetime of
// the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : name_(name), hadValue_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (hadValue_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool hadValue_;
    QByteArray old_;
};

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

}  // namespace qv::test
