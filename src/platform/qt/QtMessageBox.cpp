#include "platform/qt/QtMessageBox.h"

#include "core/MessageBoxStyle.h"
#include "core/Tasks.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <optional>

namespace qv::platform {

namespace {

using Std = QMessageBox::StandardButton;

// Buttons of each set, in the order they are numbered for the default button.
QList<Std> buttonsOf(int set)
{
    switch (set) {
    case mb::OkCancel: return {Std::Ok, Std::Cancel};
    case mb::AbortRetryIgnore: return {Std::Abort, Std::Retry, Std::Ignore};
    case mb::YesNoCancel: return {Std::Yes, Std::No, Std::Cancel};
    case mb::YesNo: return {Std::Yes, Std::No};
    case mb::RetryCancel: return {Std::Retry, Std::Cancel};
    default: return {Std::Ok};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & mb::IconMask) {
    case mb::Critical: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int resultOf(Std button)
{
    switch (button) {
    case Std::Ok: return mb::ResultOk;
    case Std::Cancel: return mb::ResultCancel;
    case Std::Abort: return mb::ResultAbort;
    case Std::Retry: return mb::ResultRetry;
    case Std::Ignore: return mb::ResultIgnore;
    case Std::Yes: return mb::ResultYes;
    case Std::No: return mb::ResultNo;
    default: return mb::ResultCancel;
    }
}

// The button Escape and closing the window press, if the set has one.
std::optional<Std> escapeButtonOf(int set)
{
    switch (set) {
    case mb::OkCancel:
    case mb::YesNoCancel:
    case mb::RetryCancel: return Std::Cancel;
    case mb::AbortRetryIgnore:
    case mb::YesNo: return std::nullopt;
    default: return Std::Ok;  // the OK box (unknown sets show OK too)
    }
}

// QMessageBox would make Abort or No the escape button on its own; a box
// without one must not close by Escape or the window's close button.
class UnclosableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

void setUpButtons(QMessageBox& box, int style)
{
    const int set = style & mb::ButtonMask;
    const QList<Std> buttons = buttonsOf(set);
    for (Std b : buttons)
        box.addButton(b);
    const int defaultIndex = (style & mb::DefaultMask) / mb::DefaultButton2;
    box.setDefaultButton(buttons.value(defaultIndex, buttons.first()));
    if (const auto escape = escapeButtonOf(set))
        box.setEscapeButton(*escape);
}

void setUpForeground(QMessageBox& box, int style)
{
    if ((style & (mb::SystemModal | mb::SetForeground)) == 0)
        return;
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Once the box is shown, bring it to the front.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
}

}  // namespace

int QtMessageBox::show(const QString& text, const QString& title, int style)
{
    const int set = style & mb::ButtonMask;
    const bool closable = escapeButtonOf(set).has_value();
    std::unique_ptr<QMessageBox> box = closable ? std::make_unique<QMessageBox>()
                                                : std::make_unique<UnclosableMessageBox>();
    box->setText(text);
    box->setWindowTitle(title);
    box->setIcon(iconOf(style));
    setUpButtons(*box, style);
    // Modal like the boxes it stands for: the server's other windows take no
    // input while it is open, but the server goes on serving its clients.
    box->setWindowModality(Qt::ApplicationModal);
    setUpForeground(*box, style);
    if (!closable) {
        // Without CustomizeWindowHint Qt puts the close button back.
        box->setWindowFlags((box->windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint
                            | Qt::WindowTitleHint);
    }
    // The calling task waits for the answer; the event loop goes on.
    std::optional<int> result;
    const bool answered = tasks::suspend([&](const tasks::Resume& resume) {
        QObject::connect(box.get(), &QDialog::finished, box.get(), [&, resume] {
            resume([&] {
                QAbstractButton* clicked = box->clickedButton();
                result = clicked ? resultOf(box->standardButton(clicked))
                                 : resultOf(escapeButtonOf(set).value_or(buttonsOf(set).first()));
            });
        });
        box->show();
    });
    // Cancelled (its caller left) or outside a task: nobody will answer it.
    if (!answered || !result)
        return mb::unattendedAnswer(style);
    return *result;
}

}  // namespace qv::platform
