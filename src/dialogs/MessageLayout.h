#pragma once
// How the message window sizes itself to its text and buttons: the
// arithmetic alone, in twips, over lengths the window measured with its real
// font. 32-bit integers as the window's controls take them; a result that
// leaves that range is an overflow error of the call.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qv {

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The message and the captions of its buttons: everything after the first
// "#" is the "#"-separated list of captions; without "#" the one button is
// "OK". Carriage returns are taken out of the text (line feeds break lines).
struct MessageParts {
    QString text;
    QStringList buttons;  // the captions up to the first empty one, trailing blanks removed
};
MessageParts splitMessage(const QString& sText);

// The state icon a message-box style selects: only the exact values 16, 32
// and 48 select critical, question and exclamation; everything else
// (combinations with other flags too) information.
enum class MessageIcon { Critical, Question, Exclamation, Information };
MessageIcon messageIconOf(int vbMsgIcon);
// The icon's resource name ("CRITICAL", "QUESTION", "EXCLAMATION", "INFORMATION").
QString resourceNameOf(MessageIcon icon);

// The index of the button focused on activation (0: the tab order decides,
// so the first): bit 256 picks the second, 512 the third, both the fourth,
// as far as there are buttons.
int defaultButtonOf(int buttonCount, int vbMsgIcon);

// What the window measured.
struct MessageMeasures {
    int iconWidth = 0;             // the icon box
    double textWidth = 0;          // the text in the auto-sizing label
    double textHeight = 0;
    std::vector<double> buttonWidths;  // each caption in the same label
    double checkHeight = 0;        // the check box (when there is one)
    double checkWidth = 0;         // ... and what its caption needs
    int nonClientHeight = 0;       // title bar and borders
    double textPadding = 500;      // free room right of the text
};

inline constexpr int kMessageMaxButtons = 10;
inline constexpr int kMessageMinButtonWidth = 1125;
inline constexpr int kMessageButtonHeight = 330;
inline constexpr int kMessageMargin = 150;

struct MessageLayout {
    TwipRect icon;
    double labelLeft = 0;
    double labelTop = 0;
    std::optional<TwipRect> checkBox;
    std::vector<TwipRect> buttons;
    int width = 0;   // the window's outer size
    int height = 0;
};

// Lays the window out. Throws AutomationError: 340 for more buttons than
// the window has, 6 (overflow) when a length leaves the 32-bit range.
MessageLayout layOutMessage(const MessageMeasures& m, bool withCheckBox);

// How the text makes a window fit a work area of this width: first the
// free room beside it shrinks, then it wraps. wrapWidth is the width to
// wrap the text at (nullopt: one line as it is); textPadding the free room
// to lay out with. A window whose button row alone is wider than the area
// is left as it is (the row cannot wrap).
struct TextFit {
    double textPadding = 500;
    std::optional<double> wrapWidth;
};
inline constexpr int kMessageLeastWrapWidth = 1500;
TextFit fitTextToWidth(const MessageMeasures& m, int areaWidth);

// Where a window of this size goes so that it lies inside the work area,
// starting from where it is; its size does not change. The right and bottom
// edges are pulled in first, then the left and top ones, so a window larger
// than the work area keeps its top-left corner inside.
struct TwipPoint {
    int left = 0;
    int top = 0;
};
TwipPoint fitToWorkArea(const TwipRect& window, const TwipRect& workArea);

}  // namespace qv
