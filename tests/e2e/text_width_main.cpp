// Measures captions as the server's windows lay them out, for the tests
// that check no caption is clipped: run on the same display at the same
// scale as the server, it resolves a design font to the same substitute.
// Each line of standard input is a JSON array
//   [role, family, points, bold, wrapWidth, text]
// role: "label" (the text alone), "push button" (the text and the least
// frame and padding any style or skin draws beside it, 4 pixels a side) or
// "check box" (its box and text, as assistive technology sees a check box
// that has room); family ""
// is the application's default font; wrapWidth 0 measures the text as it
// is, line by line, else wrapped at that width. Each line of output is the
// JSON array [width, height] in logical pixels.

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kLeastButtonMargin = 4;

QFont fontOf(const QJsonArray& a)
{
    QFont font = QApplication::font();
    if (!a.at(1).toString().isEmpty()) {
        font = QFont(a.at(1).toString());
        font.setStyleHint(QFont::SansSerif);
    }
    if (a.at(2).toDouble() > 0)
        font.setPointSizeF(a.at(2).toDouble());
    font.setBold(a.at(3).toBool());
    return font;
}

QSize measure(const QJsonArray& a)
{
    const QString role = a.at(0).toString();
    const QFont font = fontOf(a);
    const int wrap = a.at(4).toInt();
    const QString text = a.at(5).toString();
    if (role == QLatin1String("push button")) {
        // The text, and on each side the least any style (or skin) draws
        // there: a frame of 2 pixels and a padding of 2.
        return QFontMetrics(font).size(Qt::TextShowMnemonic, text) + QSize(2 * kLeastButtonMargin, 0);
    }
    if (role == QLatin1String("check box")) {
        // What assistive technology sees of a check box is its click area,
        // the box and the text: all of the text where the box has room.
        QCheckBox box(text);
        box.setFont(font);
        QStyleOptionButton option;
        option.initFrom(&box);
        option.text = text;
        option.rect = QRect(0, 0, 1 << 15, box.sizeHint().height());
        return box.style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, &box).size();
    }
    const QFontMetrics fm(font);
    return wrap > 0 ? fm.boundingRect(QRect(0, 0, wrap, 1 << 20), Qt::TextWordWrap, text).size() : fm.size(0, text);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        const QSize size = measure(QJsonDocument::fromJson(line.toUtf8()).array());
        std::printf("[%d,%d]\n", size.width(), size.height());
        std::fflush(stdout);
    }
    return 0;
}
