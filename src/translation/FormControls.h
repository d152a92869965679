#pragma once
// A window as the form translation walks it: its caption and name, and its
// controls, each with the kind name it reports ("Label", "CommandButton",
// "TextBox", "ComboBox", "ListBox", "StatusBar", "Toolbar", "SSTab",
// "TabStrip", "Timer", ...) and the texts the translation reads and writes.
// A control that lacks a property answers nullopt / false, the way a
// late-bound property access fails.

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qv::translation {

class FormControl {
public:
    virtual ~FormControl() = default;

    virtual QString kind() const = 0;
    virtual QString name() const = 0;

    // "Caption", "ToolTipText" or "Text".
    virtual std::optional<QString> property(const QString& name) const = 0;
    virtual bool setProperty(const QString& name, const QString& value) = 0;

    // List entries of a ComboBox or ListBox (0-based).
    virtual int listCount() const { return 0; }
    virtual QString listItem(int) const { return {}; }
    virtual void setListItem(int, const QString&) {}

    // Panels of a StatusBar (1-based).
    virtual int panelCount() const { return 0; }
    virtual QString panelText(int) const { return {}; }
    virtual void setPanelText(int, const QString&) {}

    // Buttons of a Toolbar (1-based) and the entries of a button's menu
    // (1-based).
    virtual int buttonCount() const { return 0; }
    virtual QString buttonCaption(int) const { return {}; }
    virtual void setButtonCaption(int, const QString&) {}
    virtual QString buttonToolTip(int) const { return {}; }
    virtual void setButtonToolTip(int, const QString&) {}
    virtual int buttonMenuCount(int) const { return 0; }
    virtual QString buttonMenuText(int, int) const { return {}; }
    virtual void setButtonMenuText(int, int, const QString&) {}

    // Tabs: 0-based for an SSTab, 1-based for a TabStrip, as their kinds count.
    virtual int tabCount() const { return 0; }
    virtual QString tabCaption(int) const { return {}; }
    virtual void setTabCaption(int, const QString&) {}

    // Sets the font family and character set; false when the control has no
    // font of its own.
    virtual bool setFont(const QString& family, int charset) = 0;
};

class TranslatableForm {
public:
    virtual ~TranslatableForm() = default;
    virtual QString name() const = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The window's controls, in the order the window holds them.
    virtual std::vector<std::unique_ptr<FormControl>> controls() = 0;
};

}  // namespace qv::translation
