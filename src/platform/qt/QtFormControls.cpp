/*
 * Exposes a Qt window's widgets as translatable controls. QtForm::controls walks the widget tree,
 * asks qtControlKind for each child's kind, and wraps every reported child in an adapter chosen by
 * its class. WidgetControl reads and writes caption, tooltip and text, and its subclasses add list
 * items, status bar panels, toolbar buttons with their menus, and tabs. Adapters hold raw pointers
 * into the window, so they stay usable only while its widgets live. Panel, button and menu indices
 * are 1-based and list indices 0-based; tab indices are 0-based for a tab widget but 1-based for a
 * bare tab bar.
 */
#include "platform/qt/QtFormControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace qv::platform {

namespace {

// Property names are compared case-sensitively against what the translation layer asks for.
const QString kCaption = QStringLiteral("Caption");
const QString kToolTip = QStringLiteral("ToolTipText");
const QString kText = QStringLiteral("Text");

// Containers whose children are controls of the same window.
bool isWalkedThrough(const QObject* o)
{
    // The exact class name is used, so QLabel and other QWidget or QFrame subclasses are not
    // descended into. The other listed containers match their subclasses too.
    const QString cls = QLatin1String(o->metaObject()->className());
    return cls == QLatin1String("QWidget") || cls == QLatin1String("QFrame") || qobject_cast<const QGroupBox*>(o)
        || qobject_cast<const QTabWidget*>(o) || qobject_cast<const QStackedWidget*>(o) || qobject_cast<const QSplitter*>(o)
        || qobject_cast<const QDialogButtonBox*>(o);
}

QString kindFromClass(const QObject* o)
{
    if (qobject_cast<const QTimer*>(o)) return QStringLiteral("Timer");
    if (qobject_cast<const QLabel*>(o)) return QStringLiteral("Label");
    // Order matters here: QCheckBox and QRadioButton are QAbstractButtons, so they must be tested
    // before the generic button case. Unmatched classes give an empty kind and are not reported.
    if (qobject_cast<const QCheckBox*>(o)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(o)) return QStringLiteral("OptionButton");
    if (qobject_cast<const QAbstractButton*>(o)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox*>(o)) return QStringLiteral("ComboBox");
    if (qobject_cast<const QListWidget*>(o)) return QStringLiteral("ListBox");
    if (qobject_cast<const QStatusBar*>(o)) return QStringLiteral("StatusBar");
    if (qobject_cast<const QToolBar*>(o)) return QStringLiteral("Toolbar");
    if (qobject_cast<const QTabWidget*>(o)) return QStringLiteral("SSTab");
    if (qobject_cast<const QTabBar*>(o)) return QStringLiteral("TabStrip");
    if (qobject_cast<const QProgressBar*>(o)) return QStringLiteral("ProgressBar");
    if (qobject_cast<const QGroupBox*>(o)) return QStringLiteral("Frame");
    return {};
}

// Caption, ToolTipText and Text of the common widgets, and the font.
class WidgetControl : public translation::FormControl {
public:
    // widget_ is null for a non-widget object such as a QTimer, which then answers no property and
    // refuses a font.
    WidgetControl(QObject* o, QString kind) : object_(o), widget_(qobject_cast<QWidget*>(o)), kind_(std::move(kind)) {}

    QString kind() const override { return kind_; }
    QString name() const override { return object_->objectName(); }

    std::optional<QString> property(const QString& name) const override
    {
        // Each widget class answers exactly one of Caption or Text; anything else gives nullopt.
        if (name == kToolTip && widget_)
            return widget_->toolTip();
        if (name == kCaption) {
            if (auto* l = qobject_cast<QLabel*>(widget_)) return l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(widget_)) return b->text();
            if (auto* g = qobject_cast<QGroupBox*>(widget_)) return g->title();
        }
        if (name == kText) {
            if (auto* e = qobject_cast<QLineEdit*>(widget_)) return e->text();
            if (auto* t = qobject_cast<QTextEdit*>(widget_)) return t->toPlainText();
            if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) return p->toPlainText();
            // A non-editable combo box has no Text, so its entries are reached only through the
            // list accessors.
            if (auto* c = qobject_cast<QComboBox*>(widget_); c && c->isEditable()) return c->currentText();
        }
        return std::nullopt;
    }

    bool setProperty(const QString& name, const QString& value) override
    {
        // Reading first means only a property this widget actually reports can be written. This
        // also rules out a null widget_. Because each class answers just one of Caption or Text,
        // the class branch taken below always matches the requested name.
        if (!property(name))
            return false;
        if (name == kToolTip)
            widget_->setToolTip(value);
        else if (auto* l = qobject_cast<QLabel*>(widget_))
            l->setText(value);
        else if (auto* b = qobject_cast<QAbstractButton*>(widget_))
            b->setText(value);
        else if (auto* g = qobject_cast<QGroupBox*>(widget_))
            g->setTitle(value);
        else if (auto* e = qobject_cast<QLineEdit*>(widget_))
            e->setText(value);
        else if (auto* t = qobject_cast<QTextEdit*>(widget_))
            t->setPlainText(value);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(widget_))
            p->setPlainText(value);
        else if (auto* c = qobject_cast<QComboBox*>(widget_))
            c->setEditText(value);
        return true;
    }

    bool setFont(const QString& family, int charset) override
    {
        if (!widget_)
            return false;
        // Copying the current font keeps its size and style, so only the family changes.
        QFont f = widget_->font();
        f.setFamily(family);
        widget_->setFont(f);
        widget_->setProperty("qvCharset", charset);
        return true;
    }

protected:
    QObject* object_;
    QWidget* widget_;
    QString kind_;
};

// Covers combo boxes and list widgets, passing 0-based indices straight through to Qt.
class ListControl : public WidgetControl {
public:
    using WidgetControl::WidgetControl;
    int listCount() const override
    {
        if (auto* c = qobject_cast<QComboBox*>(widget_)) return c->count();
        if (auto* l = qobject_cast<QListWidget*>(widget_)) return l->count();
        return 0;
    }
    QString listItem(int i) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(widget_)) return c->itemText(i);
        // An out-of-range index has no item and reads as empty text.
        if (auto* l = qobject_cast<QListWidget*>(widget_)) return l->item(i) ? l->item(i)->text() : QString();
        return {};
    }
    void setListItem(int i, const QString& text) override
    {
        if (auto* c = qobject_cast<QComboBox*>(widget_)) c->setItemText(i, text);
        if (auto* l = qobject_cast<QListWidget*>(widget_); l && l->item(i)) l->item(i)->setText(text);
    }
};

// A status bar's panels are the labels placed on it.
class StatusBarControl : public WidgetControl {
public:
    using WidgetControl::WidgetControl;
    int panelCount() const override { return int(panels().size()); }
    // value returns nullptr outside the list, so index 0 or one past the count gives empty text.
    QString panelText(int i) const override { return panels().value(i - 1) ? panels().value(i - 1)->text() : QString(); }
    void setPanelText(int i, const QString& t) override
    {
        if (QLabel* l = panels().value(i - 1))
            l->setText(t);
    }

private:
    // The list is looked up anew on every call, so labels added after the adapter was made are
    // counted too.
    QList<QLabel*> panels() const { return widget_->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly); }
};

// A tool bar's buttons are its actions (separators left out).
class ToolbarControl : public WidgetControl {
public:
    using WidgetControl::WidgetControl;
    int buttonCount() const override { return int(buttons().size()); }
    QString buttonCaption(int i) const override { return at(i) ? at(i)->text() : QString(); }
    void setButtonCaption(int i, const QString& t) override { if (at(i)) at(i)->setText(t); }
    QString buttonToolTip(int i) const override { return at(i) ? at(i)->toolTip() : QString(); }
    void setButtonToolTip(int i, const QString& t) override { if (at(i)) at(i)->setToolTip(t); }
    int buttonMenuCount(int i) const override { return int(menu(i).size()); }
    QString buttonMenuText(int i, int j) const override { return menu(i).value(j - 1) ? menu(i).value(j - 1)->text() : QString(); }
    void setButtonMenuText(int i, int j, const QString& t) override
    {
        if (QAction* a = menu(i).value(j - 1))
            a->setText(t);
    }

private:
    // Skipping separators keeps numbering on real buttons. For example, with actions A, separator,
    // B, B is button 2.
    QList<QAction*> buttons() const
    {
        QList<QAction*> out;
        for (QAction* a : widget_->actions())
            if (!a->isSeparator())
                out << a;
        return out;
    }
    QAction* at(int i) const { return buttons().value(i - 1); }
    // Empty when the button has no menu; menu entries also skip separators and are numbered from
    // 1.
    QList<QAction*> menu(int i) const
    {
        QList<QAction*> out;
        if (QAction* a = at(i); a && a->menu())
            for (QAction* m : a->menu()->actions())
                if (!m->isSeparator())
                    out << m;
        return out;
    }
};

class TabControl : public WidgetControl {
public:
    using WidgetControl::WidgetControl;
    int tabCount() const override
    {
        if (auto* w = qobject_cast<QTabWidget*>(widget_)) return w->count();
        if (auto* b = qobject_cast<QTabBar*>(widget_)) return b->count();
        return 0;
    }
    QString tabCaption(int i) const override
    {
        if (auto* w = qobject_cast<QTabWidget*>(widget_)) return w->tabText(i);
        // For a bare tab bar, i=1 reads tab 0, whereas a QTabWidget takes i unchanged.
        if (auto* b = qobject_cast<QTabBar*>(widget_)) return b->tabText(i - 1);
        return {};
    }
    void setTabCaption(int i, const QString& t) override
    {
        if (auto* w = qobject_cast<QTabWidget*>(widget_)) w->setTabText(i, t);
        if (auto* b = qobject_cast<QTabBar*>(widget_)) b->setTabText(i - 1, t);
    }
};

// The adapter follows the object's class, not the kind string. A widget declaring another qvKind
// still gets the accessors its class supports.
std::unique_ptr<translation::FormControl> makeControl(QObject* o, const QString& kind)
{
    if (qobject_cast<QComboBox*>(o) || qobject_cast<QListWidget*>(o))
        return std::make_unique<ListControl>(o, kind);
    if (qobject_cast<QStatusBar*>(o))
        return std::make_unique<StatusBarControl>(o, kind);
    if (qobject_cast<QToolBar*>(o))
        return std::make_unique<ToolbarControl>(o, kind);
    if (qobject_cast<QTabWidget*>(o) || qobject_cast<QTabBar*>(o))
        return std::make_unique<TabControl>(o, kind);
    return std::make_unique<WidgetControl>(o, kind);
}

void collect(QObject* parent, std::vector<std::unique_ptr<translation::FormControl>>& out)
{
    for (QObject* child : parent->children()) {
        // Children named with the qt_ prefix are Qt's own parts and are never reported.
        const bool internal = child->objectName().startsWith(QLatin1String("qt_"));
        const QString kind = internal ? QString() : qtControlKind(child);
        if (!kind.isEmpty())
            out.push_back(makeControl(child, kind));
        // Only widgets are descended into. An internal QStackedWidget, such as the stack holding a
        // tab widget's pages, is still walked so its pages are reached. A reported container like
        // a group box is both listed and walked.
        if (child->isWidgetType() && (isWalkedThrough(child) || (internal && qobject_cast<QStackedWidget*>(child))))
            collect(child, out);
    }
}

}  // namespace

// A declared qvKind wins over the class, even when it is empty. An empty kind keeps the widget out
// of the collected controls.
QString qtControlKind(const QObject* object)
{
    const QVariant declared = object->property("qvKind");
    if (declared.isValid())
        return declared.toString();
    return kindFromClass(object);
}

QString QtForm::name() const { return window_->objectName(); }
QString QtForm::caption() const { return window_->windowTitle(); }
void QtForm::setCaption(const QString& caption) { window_->setWindowTitle(caption); }

// Builds fresh adapters on each call, depth-first in child order, with each container listed
// before its contents.
std::vector<std::unique_ptr<translation::FormControl>> QtForm::controls()
{
    std::vector<std::unique_ptr<translation::FormControl>> out;
    collect(window_, out);
    return out;
}

}  // namespace qv::platform
