/*
 * Keeps the loaded skin sheet and a weak list of registered windows, each with the sheet it had
 * before. paint() writes the skin followed by that own sheet. loadSkin repaints every live
 * registered window. Windows are registered through applyWindow, or through the Show filter while
 * auto-apply is on. removeWindow writes back the own sheet. Members that succeed clear lastError_.
 */
#include "platform/qt/SkinQtEngine.h"

#include "dialogs/SkinStyleFile.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QVariant>

namespace qv {

SkinQtEngine::SkinQtEngine(QWidget* host, QObject* parent) : QObject(parent), host_(host) {}

SkinQtEngine::~SkinQtEngine()
{
    // The filter is removed only if setAutoApply installed it.
    if (autoApply_ && qApp)
        qApp->removeEventFilter(this);
}

std::int32_t SkinQtEngine::applyOptions() const
{
    return options_;
}

bool SkinQtEngine::setApplyOptions(std::int32_t options)
{
    options_ = options;
    lastError_.clear();
    return true;
}

bool SkinQtEngine::loadSkin(const QString& stylePath, const QString& section)
{
    const SkinStyleFile file = SkinStyleFile::read(stylePath);
    if (!file.isValid()) {
        lastError_ = skinStyleStatusText(file.status()) + QStringLiteral(": ") + stylePath;
        return false;
    }
    const std::optional<QString> sheet = file.styleSheet(section);
    if (!sheet) {
        lastError_ = QStringLiteral("no usable section \"%1\" in %2").arg(section, stylePath);
        return false;
    }
    sheet_ = *sheet;
    lastError_.clear();
    // Entries whose window has been destroyed go before the repaint.
    dropDestroyed();
    for (const Applied& a : std::as_const(applied_))
        paint(a);
    return true;
}

bool SkinQtEngine::applyWindow(SkinWindowHandle hWnd)
{
    // Handle 0 counts as no window.
    QWidget* w = hWnd ? QWidget::find(hWnd) : nullptr;
    if (!w) {
        lastError_ = QStringLiteral("no window with handle %1").arg(quint64(hWnd));
        return false;
    }
    lastError_.clear();
    return applyTo(w);
}

bool SkinQtEngine::applyTo(QWidget* w)
{
    // Already-registered windows are left alone, so a second apply never records the skinned sheet
    // as the window's own.
    if (isExcluded(w) || isApplied(w))
        return true;
    dropDestroyed();
    // The own sheet is captured before painting replaces it.
    applied_.append(Applied{w, w->styleSheet()});
    paint(applied_.last());
    return true;
}

bool SkinQtEngine::setAutoApply(bool autoApply)
{
    lastError_.clear();
    if (autoApply == autoApply_)
        return true;
    // Without qApp there is nothing to filter, so the state stays unchanged.
    if (!qApp) {
        lastError_ = QStringLiteral("no application object");
        return false;
    }
    autoApply_ = autoApply;
    if (autoApply_)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    return true;
}

bool SkinQtEngine::removeWindow(SkinWindowHandle hWnd)
{
    lastError_.clear();
    QWidget* w = hWnd ? QWidget::find(hWnd) : nullptr;
    // An unknown handle, or one never registered, still succeeds without any effect.
    if (!w)
        return true;
    for (qsizetype i = 0; i < applied_.size(); ++i) {
        if (applied_.at(i).window == w) {
            const QString own = applied_.at(i).ownSheet;
            applied_.removeAt(i);
            // The detour through the empty sheet makes Qt polish afresh, as in paint.
            w->setStyleSheet(QString());
            w->setStyleSheet(own);
            break;
        }
    }
    return true;
}

bool SkinQtEngine::excludeWindowClass(const QString& sClassName)
{
    lastError_.clear();
    // Names differing only in letter case count as duplicates and are kept once.
    if (!sClassName.isEmpty() && !excluded_.contains(sClassName, Qt::CaseInsensitive))
        excluded_.append(sClassName);
    return true;
}

SkinWindowHandle SkinQtEngine::hostWindow() const
{
    return host_ ? host_->window()->winId() : SkinWindowHandle(0);
}

bool SkinQtEngine::isApplied(const QWidget* w) const
{
    for (const Applied& a : applied_) {
        if (a.window == w)
            return true;
    }
    return false;
}

bool SkinQtEngine::isExcluded(const QWidget* w) const
{
    if (excluded_.isEmpty())
        return false;
    const QString own = w->property("qvWindowClass").toString();
    if (!own.isEmpty() && excluded_.contains(own, Qt::CaseInsensitive))
        return true;
    // The meta-object chain includes base classes: excluding "QDialog" also excludes every QDialog
    // subclass.
    for (const QMetaObject* mo = w->metaObject(); mo; mo = mo->superClass()) {
        if (excluded_.contains(QString::fromLatin1(mo->className()), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void SkinQtEngine::paint(const Applied& a) const
{
    // Before any loadSkin the window is only registered.
    if (!a.window || !sheet_)
        return;
    // Qt keeps the children polished by the window's previous sheet when one
    // sheet replaces another; going through the empty sheet polishes afresh.
    a.window->setStyleSheet(QString());
    a.window->setStyleSheet(a.ownSheet.isEmpty() ? *sheet_ : *sheet_ + QLatin1Char('\n') + a.ownSheet);
}

void SkinQtEngine::dropDestroyed()
{
    applied_.removeIf([](const Applied& a) { return a.window.isNull(); });
}

bool SkinQtEngine::eventFilter(QObject* watched, QEvent* event)
{
    // Only top-level windows are painted when shown. The event still passes on to the base filter.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow())
            applyTo(w);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv
