#pragma once
// The server's Qt windows as translatable forms. Each widget reports the kind
// name of the control it stands for: a widget may name its kind itself with
// the dynamic property "qvKind"; otherwise the kind follows from its class
// (QLabel "Label", QPushButton "CommandButton", QLineEdit "TextBox",
// QComboBox "ComboBox", QListWidget "ListBox", QStatusBar "StatusBar",
// QToolBar "Toolbar", QTabWidget "SSTab", QTabBar "TabStrip", QTimer "Timer",
// ...). Plain containers (QWidget, QFrame, stacked pages) are walked through,
// not reported. A font's character set has no meaning to Qt (fonts are
// Unicode); it is kept in the widget's "qvCharset" property.

#include "translation/FormControls.h"

class QObject;
class QWidget;

namespace qv::platform {

class QtForm : public translation::TranslatableForm {
public:
    explicit QtForm(QWidget* window) : window_(window) {}
    QString name() const override;
    QString caption() const override;
    void setCaption(const QString& caption) override;
    std::vector<std::unique_ptr<translation::FormControl>> controls() override;

private:
    QWidget* window_;
};

// The kind name of a control, or an empty text for an object that is no
// control of its own (a layout container, an internal part of a widget).
QString qtControlKind(const QObject* object);

}  // namespace qv::platform
