#pragma once
// The real skin engine: paints windows with the Qt style sheet of a section
// of a .cjstyles file (SkinStyleFile.h).
//
// - A window the style is applied to gets the current style sheet followed
//   by the style sheet it had of its own (its own rules win over the skin's
//   of the same weight); removing it gives it back its own style sheet alone.
//   Windows are remembered weakly: a window that is destroyed simply drops
//   out.
// - Applying before any style is loaded only registers the window; the first
//   successful loadSkin paints it.
// - A failing loadSkin (missing file, not a style file, missing section)
//   keeps the current style and says why in lastError().
// - Excluded window classes are compared with the class names of the window
//   (its meta-object class and that class's bases) and its dynamic property
//   "qvWindowClass": such a window is never painted; applying it succeeds
//   without effect.
// - Apply options are kept and reported; frame and frame metrics belong to
//   the window manager on X11, so the engine paints the window's content
//   whatever the bits say. The initial value is kSkinApplyAll.
// - Auto-apply paints every window of the process when it is shown.

#include "dialogs/SkinEngine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace qv {

class SkinQtEngine : public QObject, public SkinEngine {
public:
    // host: the window that holds the engine (may be nullptr).
    explicit SkinQtEngine(QWidget* host = nullptr, QObject* parent = nullptr);
    ~SkinQtEngine() override;

    std::int32_t applyOptions() const override;
    bool setApplyOptions(std::int32_t options) override;
    bool loadSkin(const QString& stylePath, const QString& section) override;
    bool applyWindow(SkinWindowHandle hWnd) override;
    bool setAutoApply(bool autoApply) override;
    bool removeWindow(SkinWindowHandle hWnd) override;
    bool excludeWindowClass(const QString& sClassName) override;
    SkinWindowHandle hostWindow() const override;

    // The style sheet of the loaded section; nullopt before the first
    // successful loadSkin.
    std::optional<QString> currentStyleSheet() const { return sheet_; }
    bool autoApply() const { return autoApply_; }
    // Why the last failing member failed; empty after a success.
    QString lastError() const { return lastError_; }
    // True when the style is applied to window w.
    bool isApplied(const QWidget* w) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Applied {
        QPointer<QWidget> window;
        QString ownSheet;
    };
    bool isExcluded(const QWidget* w) const;
    bool applyTo(QWidget* w);
    void paint(const Applied& a) const;
    void dropDestroyed();

    QPointer<QWidget> host_;
    std::int32_t options_ = kSkinApplyAll;
    bool autoApply_ = false;
    std::optional<QString> sheet_;
    QList<Applied> applied_;
    QStringList excluded_;
    QString lastError_;
};

}  // namespace qv
