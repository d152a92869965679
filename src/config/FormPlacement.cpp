#include "config/FormPlacement.h"

#include "config/ConfigLog.h"
#include "core/IgnoreFailure.h"
#include "core/InvariantNumber.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace {


constexpr int kMargin = 500;
const QString kMaximized = QStringLiteral("maximized");

// Versions compare without regard to blanks and case.
QString normalizedVersion(const QString& version)
{
    QString v = version.toUpper();
    v.remove(QLatin1Char(' '));
    return v;
}

// The next comma-separated field of rest, which loses it and its comma.
QString takeField(QString& rest)
{
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    const QString field = comma < 0 ? rest : rest.left(comma);
    rest = comma < 0 ? QString() : rest.mid(comma + 1);
    return field;
}

// A field's 16-bit integer value (Val, then rounded to Integer); throws
// Overflow when it does not fit.
int integerField(const QString& field)
{
    return Variant::dbl(textToNumber(field)).toInteger();
}

bool isResizable(BorderStyle style)
{
    return style == BorderStyle::Sizable || style == BorderStyle::SizableToolWindow;
}

struct Placement {
    int left, top, width, height;
};

// Whether the user can reach the window there: at least the margin of it
// inside the area, its top no further above the area than half of that.
bool isReachableIn(const Placement& p, const ScreenArea& a)
{
    return p.left <= a.left + a.width - kMargin && p.top <= a.top + a.height - kMargin
        && p.left + p.width >= a.left + kMargin && p.top >= a.top - kMargin / 2;
}

// Screens change (a laptop leaves its dock): a record is applied only where
// one of today's work areas can reach it. Without any known, the window's
// own screen stands in.
bool isReachable(const Placement& p, const PlacementWindow& frm)
{
    std::vector<ScreenArea> areas = frm.workAreas();
    if (areas.empty())
        areas.push_back({0, 0, frm.screenWidth(), frm.screenHeight()});
    return std::any_of(areas.begin(), areas.end(), [&p](const ScreenArea& a) { return isReachableIn(p, a); });
}

QString placementKey(const PlacementTag& tag, const QString& sKey)
{
    return sKey.isEmpty() ? tag.key : sKey;
}

}  // namespace

PlacementTag splitPlacementTag(const QString& tag)
{
    const qsizetype bar = tag.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), tag};
    return {tag.left(bar), tag.mid(bar + 1)};
}

QString placementGroup(const QString& exeName)
{
    qsizetype cut = -1;
    for (QChar separator : {QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('/')})
        cut = qMax(cut, exeName.lastIndexOf(separator));
    return exeName.mid(cut + 1);
}

void FormPos_Schreiben(Settings& settings, PlacementWindow& frm, const QString& sKey, const QString& exeName)
{
    // Failure style: ignore and go on.
    ignoreFailure(lcConfig, "writing the placement", [&] {
        // Drawn off screen or placed by a compositor, the window did not sit
        // where the position says: such a record would later misplace it on
        // a desktop that lets it place itself.
        if (!frm.positionIsReal())
            return;
        const PlacementTag tag = splitPlacementTag(frm.placementTag());
        const WindowState state = frm.windowState();
        if (state == WindowState::Minimized)
            return;
        QString value;
        if (state == WindowState::Maximized) {
            value = kMaximized;
        } else {
            for (int n : {frm.left(), frm.top(), frm.width(), frm.height()})
                value += numberToTextSigned(n) + QLatin1Char(',');
            value += tag.version.toUpper();
        }
        settings.Vestwin_Schreiben(placementGroup(exeName), placementKey(tag, sKey), Variant::string(value));
    });
}

void FormPos_Lesen(Settings& settings, PlacementWindow& frm, const QString& sKey, const QString& exeName)
{
    // Failure style: ignore and go on; every step below that can fail is
    // wrapped on its own and skipped when it does.
    const PlacementTag tag = splitPlacementTag(frm.placementTag());
    QString value;
    ignoreFailure(lcConfig, "reading the placement", [&] {
        value = settings.Vestwin_Eintrag(placementGroup(exeName), placementKey(tag, sKey), Variant::string(QString()))
                    .toText();
    });
    Placement p{frm.left(), frm.top(), frm.width(), frm.height()};
    WindowState target = frm.windowState();
    if (value.isEmpty())
        return;

    if (value.left(9).compare(kMaximized, Qt::CaseInsensitive) == 0) {
        target = WindowState::Maximized;
        value = value.mid(10);
    }
    if (frm.windowState() != WindowState::Maximized && !value.isEmpty()) {
        for (int* field : {&p.left, &p.top, &p.width, &p.height}) {
            if (value.isEmpty())
                break;
            const QString text = takeField(value);
            ignoreFailure(lcConfig, "reading a placement field", [&] { *field = integerField(text); });
        }
        const QString storedVersion = normalizedVersion(takeField(value));
        if (storedVersion != normalizedVersion(tag.version))
            return;
        ignoreFailure(lcConfig, "moving the window", [&] {
            if (!isReachable(p, frm))
                return;
            if (isResizable(frm.borderStyle()))
                frm.move(p.left, p.top, p.width, p.height);
            else
                frm.move(p.left, p.top);
        });
    }
    ignoreFailure(lcConfig, "setting the window state", [&] { frm.setWindowState(target); });
    ignoreFailure(lcConfig, "refreshing the window", [&] { frm.refresh(); });
}

}  // namespace qv
