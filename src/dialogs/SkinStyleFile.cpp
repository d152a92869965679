/*
 * Turns the bytes of a .cjstyles file into a list of sections and a status saying how far parsing
 * got. Each section holds a name, an optional base and its raw sheet text. read only checks the
 * path and size before handing the bytes to parse, and find, sectionNames and styleSheet just
 * query the resulting list.
 */
#include "dialogs/SkinStyleFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace qv {
namespace {

// The name of a section header line, or nullopt when line is no header.
std::optional<QString> headerName(const QString& line)
{
    // Only a '[' in the first column opens a header; an indented one stays sheet text.
    if (!line.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.endsWith(QLatin1Char(']')))
        return std::nullopt;
    const QString inner = trimmed.mid(1, trimmed.size() - 2);
    // These characters mark an attribute selector such as [type="x"], which is sheet text. "[
    // NormalWhite.ini ]" gives the name "NormalWhite.ini", while "[ ]" gives none.
    for (const QChar c : inner) {
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('=') || c == QLatin1Char('"'))
            return std::nullopt;
    }
    const QString name = inner.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// A section may pull in at most 16 bases; one more makes styleSheet fail.
constexpr int kMaxBaseDepth = 16;

}  // namespace

SkinStyleFile SkinStyleFile::read(const QString& path)
{
    SkinStyleFile result;
    const QFileInfo info(path);
    // A missing path, a directory or a file that cannot be opened keeps the default status
    // Unreadable.
    if (path.isEmpty() || !info.isFile())
        return result;
    if (info.size() > kMaxStyleFileBytes) {
        result.status_ = Status::TooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.read(kMaxStyleFileBytes + 1);
    if (bytes.size() > kMaxStyleFileBytes) {
        result.status_ = Status::TooLarge;
        return result;
    }
    return parse(bytes);
}

SkinStyleFile SkinStyleFile::parse(const QByteArray& bytes)
{
    SkinStyleFile result;
    if (bytes.size() > kMaxStyleFileBytes) {
        result.status_ = Status::TooLarge;
        return result;
    }
    result.status_ = Status::NotAStyleFile;
    if (bytes.contains('\0'))
        return result;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return result;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // "QVSTYLES 1\n[a]\n" splits into three parts, the last one empty. Dropping it keeps the final
    // newline from adding a blank line to the last section.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // the end of the last line, not a line of its own
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String(kStyleFileSignature))
        return result;

    result.status_ = Status::Ok;
    Section* current = nullptr;
    bool seenRule = false;  // a non-blank line in the current section
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (const auto name = headerName(line)) {
            result.sections_.append(Section{*name, QString(), QString()});
            // Taken after the append, because appending may move the list's elements.
            current = &result.sections_.last();
            seenRule = false;
            continue;
        }
        if (!current)
            continue;  // the description before the first section
        const QString trimmed = line.trimmed();
        // Only a section's first non-blank line can be @base, and that line is left out of the
        // sheet.
        if (!seenRule && trimmed.startsWith(QLatin1String("@base "))) {
            current->base = trimmed.mid(6).trimmed();
            seenRule = true;
            continue;
        }
        if (!trimmed.isEmpty())
            seenRule = true;
        // Each line keeps its newline, so sheets joined along a base chain never run together.
        current->sheet += line;
        current->sheet += QLatin1Char('\n');
    }
    return result;
}

const SkinStyleFile::Section* SkinStyleFile::find(const QString& name) const
{
    for (const Section& s : sections_) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QStringList SkinStyleFile::sectionNames() const
{
    QStringList names;
    for (const Section& s : sections_) {
        // find returns the first case-insensitive match, so of "A.ini" and a later "a.INI" only
        // "A.ini" is listed.
        if (find(s.name) == &s)
            names.append(s.name);
    }
    return names;
}

std::optional<QString> SkinStyleFile::styleSheet(const QString& section) const
{
    QString sheet;
    const Section* s = find(section);
    if (!s)
        return std::nullopt;
    // Collect the chain from the section down to its first base, then join
    // the sheets base first.
    QList<const Section*> chain{s};
    while (!chain.last()->base.isEmpty()) {
        if (chain.size() > kMaxBaseDepth)
            return std::nullopt;
        const Section* base = find(chain.last()->base);
        // A section naming itself, or a chain A→B→A, fails here because its base is already in the
        // chain.
        if (!base || chain.contains(base))
            return std::nullopt;
        chain.append(base);
    }
    // Base first: for A with @base B, B's sheet comes before A's, so A's rules of equal weight
    // win.
    for (auto it = chain.crbegin(); it != chain.crend(); ++it)
        sheet += (*it)->sheet;
    return sheet;
}

QString skinStyleStatusText(SkinStyleFile::Status status)
{
    switch (status) {
    case SkinStyleFile::Status::Ok:
        return QStringLiteral("ok");
    case SkinStyleFile::Status::Unreadable:
        return QStringLiteral("the style file cannot be read");
    case SkinStyleFile::Status::TooLarge:
        return QStringLiteral("the style file is too large");
    case SkinStyleFile::Status::NotAStyleFile:
        return QStringLiteral("the file is not a style file");
    }
    return QString();
}

}  // namespace qv
