#pragma once
// The message window (frmMessage) on Qt Widgets: a dialog with the state
// icon (imgState, 32 x 32 from the server's own set, sharp at any scale),
// the text (Label1, Tahoma 8.25 pt or the desktop's substitute, plain text,
// wrapped only when the window would not fit the screen), the check box
// (chkHinweis) and ten buttons (MsgButton, tab order first, check box
// last). Every length the logic asks for is measured with the real font, in
// twips of the window's logical DPI; a button's width counts its style's
// frame. Enter presses the focused button; Escape and the close box ask to
// close.

#include "dialogs/MessageWindow.h"

#include <memory>

namespace qv::platform {

class FrmMessage;

class QtMessageWindow : public MessageWindow {
public:
    QtMessageWindow();
    ~QtMessageWindow() override;

    void load() override;
    void unload() override;
    bool isLoaded() const override;
    translation::TranslatableForm& form() override;
    PlacementWindow& placement() override;
    QString caption() const override;
    void setCaption(const QString& caption) override;
    void pointerToArrow() override;
    void restorePointer() override;
    int iconWidth() const override;
    void showIcon(MessageIcon icon, int left, int top) override;
    double measureWidth(const QString& text, bool asButton) override;
    double measureHeight(const QString& text) override;
    std::pair<double, double> measureWrapped(const QString& text, double width) override;
    void showText(const QString& text, double left, double top, std::optional<double> wrapWidth) override;
    double checkBoxHeight() const override;
    double checkBoxWidth(const QString& caption) override;
    void showCheckBox(const QString& caption, bool checked, const TwipRect& place) override;
    bool checkBoxChecked() const override;
    void showButton(int index, const QString& caption, const TwipRect& place) override;
    void focusButton(int index) override;
    int nonClientHeight() const override;
    TwipRect workArea() const override;
    void setSize(int width, int height) override;
    void show(bool modal) override;
    void setTopMost(bool topMost) override;

private:
    FrmMessage& frm() const;

    struct Loaded;
    std::unique_ptr<Loaded> loaded_;
};

}  // namespace qv::platform
