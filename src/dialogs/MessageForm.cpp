/*
 * Shows the suite's message windows, modal or modeless. MessageForm_Show makes a Form around a
 * fresh window, loads it, and lays out icon, text, check box and buttons to fit the work area;
 * then it either keeps the form in modeless_ or suspends the calling task until the window
 * unloads. Window events run as separate tasks guarded by the form's alive_ token. Every unload
 * path ends in finish, which resets pointer and top-most state and wakes a waiting caller through
 * unloaded. Without a display nothing waits: a modeless window is dropped, a modal one is answered
 * by its default button.
 */
#include "dialogs/MessageForm.h"

#include "core/IgnoreFailure.h"
#include "core/Tasks.h"
#include "dialogs/DialogEnvironment.h"
#include "dialogs/DialogsLog.h"
#include "core/PlacementWindow.h"

#include <algorithm>
#include <tuple>

namespace qv {

namespace {

// Only spaces are stripped, not tabs or line breaks: " Note \n" becomes "Note \n".
QString trimmedBlanks(const QString& s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && s.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.mid(begin, end - begin);
}

}  // namespace

// One frmMessage: its fields and what it does when it loads, is activated,
// gets a button press and unloads.
class MessageForms::Form {
public:
    Form(const DialogEnvironment& env, std::unique_ptr<MessageWindow> window) : env_(env), window_(std::move(window))
    {
        // A press or a close unloads the window, which saves its placement
        // and may wait for the settings lock: a task of its own, which does
        // nothing once the form is gone.
        const auto asTask = [alive = std::weak_ptr<int>(alive_)](std::function<void()> step) {
            tasks::spawn(QString(), [alive, step = std::move(step)] {
                if (!alive.expired())
                    step();
            });
        };
        window_->setEvents({[this] { activate(); },
                            [this, asTask](int index) { asTask([this, index] { press(index); }); },
                            [this, asTask] { asTask([this] { unload(); }); }});
    }
    ~Form() { quietUnload(); }

    MessageWindow& window() { return *window_; }
    bool isLoaded() const { return window_->isLoaded(); }

    QString sTitel;
    bool bTopMost = false;
    std::int32_t lButtonPressed = 0;
    bool CheckedValue = false;
    std::int32_t DefaultButton = 0;
    bool bActivated = false;
    int buttonCount = 0;
    // Called at the end of finish; waitForAnswer sets it to resume its suspended task.
    std::function<void()> unloaded;

    void load()
    {
        window_->load();
        if (env_.windowLoaded)
            env_.windowLoaded();
        if (env_.translateWindow)
            ignoreFailure(lcDialogs, "translating the message window", [&] { env_.translateWindow(window_->form()); });
        // A title of blanks only gets the translated default caption.
        sTitel = trimmedBlanks(sTitel);
        if (sTitel.isEmpty())
            sTitel = env_.translate(QStringLiteral("Hinweis..."));
        window_->setCaption(sTitel);
        window_->pointerToArrow();
    }

    void activate()
    {
        if (!isLoaded())
            return;
        // Top-most is set on the first activation only; later activations just move the focus, and
        // only for a default button past the first.
        if (!bActivated) {
            bActivated = true;
            if (bTopMost)
                window_->setTopMost(true);
        }
        if (DefaultButton > 0)
            window_->focusButton(DefaultButton);
    }

    void press(int index)
    {
        if (!isLoaded())
            return;
        // Answers are 1-based, and 0 stays for a close without a button: the second button, index
        // 1, answers 2.
        lButtonPressed = index + 1;
        CheckedValue = window_->checkBoxChecked();
        unload();
    }

    QString placementKey() const
    {
        const QString caption = trimmedBlanks(window_->caption());
        // Placement is remembered per caption; with an empty caption nothing is restored or saved.
        return caption.isEmpty() ? QString() : QLatin1String(kPlacementPrefix) + caption;
    }

    void unload()
    {
        if (!isLoaded())
            return;
        const QString key = placementKey();
        if (!key.isEmpty() && env_.savePlacement)
            ignoreFailure(lcDialogs, "saving the message window's placement", [&] { env_.savePlacement(window_->placement(), key); });
        finish();
    }

    // Takes a window away that was never shown (its building failed) or
    // whose caller is gone: nothing of it is remembered.
    void quietUnload()
    {
        if (isLoaded())
            finish();
    }

private:
    void finish()
    {
        window_->restorePointer();
        if (bTopMost)
            window_->setTopMost(false);
        window_->unload();
        if (env_.windowUnloaded)
            env_.windowUnloaded();
        // The callback is copied before the call, so it stays valid even if it changes unloaded
        // while it runs.
        if (const auto notify = unloaded)
            notify();
    }

    const DialogEnvironment& env_;
    std::unique_ptr<MessageWindow> window_;
    // Held only for the weak references the event tasks take; it expires with the form.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

MessageForms::MessageForms(const DialogEnvironment& env, WindowFactory makeWindow)
    : env_(env), makeWindow_(std::move(makeWindow))
{
}

MessageForms::~MessageForms() = default;

int MessageForms::openModeless()
{
    // Drops the forms whose windows have unloaded and counts the rest, so modeless_ does not keep
    // closed windows.
    std::erase_if(modeless_, [](const std::unique_ptr<Form>& f) { return !f->isLoaded(); });
    return static_cast<int>(modeless_.size());
}

void MessageForms::build(Form& form, const QString& sText, std::int32_t vbMsgIcon, const QString& txtChkHinweis, bool bChecked)
{
    MessageWindow& w = form.window();
    w.showIcon(messageIconOf(vbMsgIcon), kMessageMargin, kMessageMargin);
    const QString key = form.placementKey();
    if (!key.isEmpty() && env_.restorePlacement)
        ignoreFailure(lcDialogs, "restoring the message window's placement", [&] { env_.restorePlacement(w.placement(), key); });

    // Text beyond kMaxTextLength is cut before it is split into message text and button captions.
    const MessageParts parts = splitMessage(sText.left(kMaxTextLength));
    MessageMeasures m;
    m.iconWidth = w.iconWidth();
    for (const QString& caption : parts.buttons)
        m.buttonWidths.push_back(w.measureWidth(caption, true));
    m.textWidth = w.measureWidth(parts.text, false);
    m.textHeight = w.measureHeight(parts.text);
    const bool withCheckBox = !txtChkHinweis.isEmpty();
    m.checkHeight = withCheckBox ? w.checkBoxHeight() : 0;
    m.checkWidth = withCheckBox ? w.checkBoxWidth(txtChkHinweis) : 0;
    m.nonClientHeight = w.nonClientHeight();
    MessageLayout l = layOutMessage(m, withCheckBox);
    // Too wide for the screen (a long line, a large scale): the free room
    // beside the text goes first, then the text wraps.
    std::optional<double> wrapWidth;
    if (const int areaWidth = w.workArea().width; l.width > areaWidth) {
        // The fit may only shrink the padding; when it gives a wrap width, the text is measured
        // again, wrapped, and laid out anew.
        const TextFit fit = fitTextToWidth(m, areaWidth);
        m.textPadding = fit.textPadding;
        wrapWidth = fit.wrapWidth;
        if (wrapWidth)
            std::tie(m.textWidth, m.textHeight) = w.measureWrapped(parts.text, *wrapWidth);
        l = layOutMessage(m, withCheckBox);
    }

    w.showText(parts.text, l.labelLeft, l.labelTop, wrapWidth);
    if (l.checkBox)
        w.showCheckBox(txtChkHinweis, bChecked, *l.checkBox);
    for (int i = 0; i < int(l.buttons.size()); ++i)
        w.showButton(i, parts.buttons.at(i), l.buttons.at(std::size_t(i)));
    w.setSize(l.width, l.height);
    form.buttonCount = int(l.buttons.size());
    // The default button depends on the button count and the icon style; activate and the
    // unattended answer both use it.
    form.DefaultButton = defaultButtonOf(form.buttonCount, vbMsgIcon);
    PlacementWindow& p = w.placement();
    // The restored or current position is pulled into the work area, using the final size.
    const TwipPoint fitted = fitToWorkArea({p.left(), p.top(), l.width, l.height}, w.workArea());
    p.move(fitted.left, fitted.top);
    // From here on the window goes top-most on its first activation and back when it unloads.
    form.bTopMost = true;
}

std::int16_t MessageForms::MessageForm_Show(const QString& sText, const QString& sTitel, std::int32_t vbMsgIcon,
                                            const QString& txtChkHinweis, bool& bChecked, bool bModeless)
{
    // An empty text shows nothing and answers 0.
    if (sText.isEmpty())
        return 0;
    auto form = std::make_unique<Form>(env_, makeWindow_());
    form->sTitel = sTitel;
    form->load();
    build(*form, sText, vbMsgIcon, txtChkHinweis, bChecked);  // a failure takes the unshown window away with the form

    if (bModeless) {
        if (env_.unattended && env_.unattended()) {
            qCWarning(lcDialogs).noquote() << "message window without a display:" << form->sTitel << "-" << sText.left(500);
            form->quietUnload();
            return 0;
        }
        form->window().show(false);
        // Closed modeless forms are pruned before the new one is kept.
        openModeless();
        modeless_.push_back(std::move(form));
        return 0;
    }
    const std::int16_t result = waitForAnswer(*form);
    // bChecked is written back only when a check box was shown.
    if (!txtChkHinweis.isEmpty())
        bChecked = form->CheckedValue;
    return result;
}

std::int16_t MessageForms::waitForAnswer(Form& form)
{
    if (env_.unattended && env_.unattended()) {
        // The focused button answers: the one the style chose, else the
        // first; a window without buttons is closed.
        qCWarning(lcDialogs).noquote() << "message window without a display:" << form.sTitel << "- answered with button"
                                       << (form.buttonCount > 0 ? form.DefaultButton + 1 : 0);
        // E.g. a default index of 1 answers 2; without buttons the window unloads and 0 is
        // returned.
        if (form.buttonCount > 0)
            form.press(form.DefaultButton);
        else
            form.unload();
        return static_cast<std::int16_t>(form.lButtonPressed);
    }
    // The callback is set before the window shows, so even an immediate unload resumes; suspend
    // gives false when the caller left first.
    const bool answered = tasks::suspend([&](const tasks::Resume& resume) {
        form.unloaded = [resume] { resume(); };
        form.window().show(true);
    });
    // Cleared so that a later unload of this form cannot resume a task that has moved on.
    form.unloaded = nullptr;
    if (!answered)
        form.quietUnload();  // the caller is gone: closed without a button
    return static_cast<std::int16_t>(form.lButtonPressed);
}

}  // namespace qv
