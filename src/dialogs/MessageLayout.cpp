/*
 * Implements the message window's pure twip arithmetic: splitting a "#"-encoded text into message
 * and captions, mapping style flags to an icon and a default button, and turning measured lengths
 * into control rectangles and the window size. Each sum or product that could leave 32 bits is
 * formed in 64 bits and passed through checked or rounded, so an out-of-range length throws the
 * overflow error instead of wrapping. fitTextToWidth picks padding and wrap width for a given area
 * width, and fitToWorkArea moves a rectangle into an area without resizing it.
 */
#include "dialogs/MessageLayout.h"

#include "core/AutomationError.h"
#include "core/MessageBoxStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace qv {

namespace {

constexpr int kButtonGap = 90;
constexpr int kButtonPadding = 180;
constexpr int kMinTextHeight = 500;
constexpr int kControlArrayMissing = 340;

// A length as a 32-bit integer; beyond that it is the overflow of the call.
int checked(std::int64_t v)
{
    // Example: ten buttons whose widest caption measures 3e8 twips give (3e8+180+90)*10-90, far
    // past the int32 maximum, so the call throws.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw AutomationError::overflow();
    return static_cast<int>(v);
}

// Rounded to the nearest integer, halves to even.
int rounded(double v)
{
    // NaN, infinities and magnitudes beyond the int32 maximum throw; nearbyint follows the current
    // rounding mode, by default to nearest with halves to even, so 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(v) || std::abs(v) > double(std::numeric_limits<std::int32_t>::max()))
        throw AutomationError::overflow();
    return static_cast<int>(std::nearbyint(v));
}

QString withoutTrailingBlanks(const QString& s)
{
    qsizetype end = s.size();
    // Only spaces are stripped; tabs, carriage returns and other blanks stay in the caption.
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

}  // namespace

MessageParts splitMessage(const QString& sText)
{
    MessageParts parts;
    // Only the first "#" separates text from captions. Example: "Save?#Yes#No#" gives text "Save?"
    // and captions Yes, No; "Save?#" gives no captions at all, since its list is the single empty
    // field.
    const qsizetype hash = sText.indexOf(QLatin1Char('#'));
    const QString list = hash < 0 ? QStringLiteral("OK") : sText.mid(hash + 1);
    parts.text = hash < 0 ? sText : sText.left(hash);
    parts.text.remove(QLatin1Char('\r'));
    for (const QString& field : list.split(QLatin1Char('#'))) {
        const QString caption = withoutTrailingBlanks(field);
        // break, not continue: "A##B" yields only the caption A.
        if (caption.isEmpty())
            break;
        parts.buttons << caption;
    }
    return parts;
}

MessageIcon messageIconOf(int vbMsgIcon)
{
    switch (vbMsgIcon) {
    case mb::Critical: return MessageIcon::Critical;
    case mb::Question: return MessageIcon::Question;
    case mb::Exclamation: return MessageIcon::Exclamation;
    default: return MessageIcon::Information;
    }
}

QString resourceNameOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical: return QStringLiteral("CRITICAL");
    case MessageIcon::Question: return QStringLiteral("QUESTION");
    case MessageIcon::Exclamation: return QStringLiteral("EXCLAMATION");
    case MessageIcon::Information: break;
    }
    return QStringLiteral("INFORMATION");
}

// Example: three buttons with both bits set give index 2, since the fourth needs n >= 4; one
// button with bit 256 stays at 0.
int defaultButtonOf(int n, int vbMsgIcon)
{
    const bool second = (vbMsgIcon & mb::DefaultButton2) != 0;
    const bool third = (vbMsgIcon & mb::DefaultButton3) != 0;
    int index = 0;
    if (n >= 2 && second)
        index = 1;
    if (n >= 3 && third)
        index = 2;
    if (n >= 4 && second && third)
        index = 3;
    return index;
}

MessageLayout layOutMessage(const MessageMeasures& m, bool withCheckBox)
{
    MessageLayout l;
    const int iconW = m.iconWidth;
    l.icon = {kMessageMargin, kMessageMargin, iconW, iconW};

    // Example: a caption measuring 1000 needs 1180, wider than the 1125 minimum, so every button
    // becomes 1180 wide.
    int btnW = kMessageMinButtonWidth;
    for (double measured : m.buttonWidths) {
        const double w = measured + kButtonPadding;
        if (w > btnW)
            btnW = rounded(w);
    }
    const auto n = static_cast<std::int64_t>(m.buttonWidths.size());
    // n buttons with one gap between neighbours: two buttons of 1125 give 1215*2-90 = 2340.
    const int rowW = checked((std::int64_t(btnW) + kButtonGap) * n - kButtonGap);

    const int textW = rounded(m.textWidth + m.textPadding);
    const double textHeight = m.textHeight > kMinTextHeight ? m.textHeight : kMinTextHeight;
    const int textH = rounded(textHeight);
    l.labelLeft = iconW + 450.0;
    // Centres the real text height within the at least 500-twip band: a 200-twip text gives textH
    // 500 and labelTop (500-200)/2+150 = 300.
    l.labelTop = (textH - m.textHeight) / 2 + kMessageMargin;

    const int besideIcon = checked(std::int64_t(iconW) + 300 + textW);
    int contentW = besideIcon > rowW ? besideIcon : rowW;
    // The check box runs from the button row's left edge to the window's
    // right one: a long caption widens the window until it fits.
    if (withCheckBox) {
        // Example: checkWidth 4000 and rowW 2340 give 2*3850-2340+1 = 5361; rowLeft becomes
        // (5361-2340)/2+150 = 1510 and the box 5361+300-1510 = 4151 wide, enough for its 4000.
        const std::int64_t forCheck = 2 * (std::int64_t(rounded(m.checkWidth)) - 150) - rowW + 1;
        contentW = checked(std::max<std::int64_t>(contentW, forCheck));
    }
    // Integer division truncates, so odd differences lose half a twip on the left.
    const int rowLeft = checked((std::int64_t(contentW) - rowW) / 2 + kMessageMargin);

    int buttonTop = checked(std::int64_t(textH) + 300);
    int chkH = 0;
    if (withCheckBox) {
        chkH = rounded(m.checkHeight);
        l.checkBox = TwipRect{rowLeft, buttonTop, checked(std::int64_t(contentW) + 300 - rowLeft), chkH};
        // The check box takes the row's former place; the buttons move below it by its height plus
        // 150.
        buttonTop = checked(std::int64_t(buttonTop) + chkH + 150);
    }
    // Checked only after the check box is placed; the error number and text name the missing
    // element 10.
    if (n > kMessageMaxButtons)
        throw AutomationError(kControlArrayMissing,
                              QStringLiteral("Control array element '%1' doesn't exist").arg(kMessageMaxButtons));
    for (int i = 0; i < n; ++i)
        l.buttons.push_back({checked(rowLeft + (std::int64_t(btnW) + kButtonGap) * i), buttonTop, btnW, kMessageButtonHeight});

    l.width = checked(std::int64_t(contentW) + 300);
    const std::int64_t baseHeight = withCheckBox ? std::int64_t(textH) + chkH + 1290 : std::int64_t(textH) + 1140;
    // The difference between the frame height and 380 twips is added whichever side of 380 it lies
    // on.
    l.height = checked(baseHeight + std::abs(std::int64_t(380) - m.nonClientHeight));
    return l;
}

TextFit fitTextToWidth(const MessageMeasures& m, int areaWidth)
{
    // The window is the text beside the icon (300 twips between) within
    // 300 twips of margins, or the button row within them.
    const double room = double(areaWidth) - 300 - m.iconWidth - 300;
    TextFit fit{m.textPadding, std::nullopt};
    // Text plus padding within the room: padding and the single line stay as measured.
    if (m.textWidth + m.textPadding <= room)
        return fit;
    // Example: area 6000, icon 480 leave room 4920; text 4700 gets padding 220 and no wrap; text
    // 5000 gets padding 0 and wraps at 4920; with room 1000 it wraps at 1500.
    fit.textPadding = std::max(0.0, room - m.textWidth);
    if (m.textWidth > room)
        fit.wrapWidth = std::max(room, double(kMessageLeastWrapWidth));
    return fit;
}

TwipPoint fitToWorkArea(const TwipRect& w, const TwipRect& area)
{
    // Example: pos 5000, size 3000 in area 0..6000 becomes 3000; size 8000 would go to -2000 and
    // is then pulled back to 0.
    auto fit = [](std::int64_t pos, std::int64_t size, std::int64_t start, std::int64_t length) {
        if (pos + size > start + length)
            pos = start + length - size;
        if (pos < start)
            pos = start;
        return static_cast<int>(pos);
    };
    return {fit(w.left, w.width, area.left, area.width), fit(w.top, w.height, area.top, area.height)};
}

}  // namespace qv
