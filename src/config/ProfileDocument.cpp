/*
 * Holds a settings text as its list of lines plus an index, built by buildIndex, from each
 * case-folded group name to its first group and from each case-folded key to the line of its first
 * entry. value looks a name up in the index and parses that line again to get the value. setValue
 * edits the line list and then rebuilds the whole index, because an inserted line shifts the
 * number of every later line. toText joins the lines back together.
 */
#include "config/ProfileDocument.h"

namespace qv::profile {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

QString foldName(QStringView name)
{
    return trimBlanks(name).toString().toCaseFolded();
}

// A break at the very end adds no empty last line, and CRLF counts as one break: "a\r\n\rb" gives
// "a", "", "b" and "a\n" gives only "a".
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The group name of a header line "[name]", or nullopt for any other line.
std::optional<QStringView> headerName(QStringView trimmedLine)
{
    if (!trimmedLine.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // The last ']' closes the name, so "[a]b]" names "a]b". Text after that last ']' is ignored. A
    // lone "[" has no ']' after index 0 and is not a header.
    const qsizetype close = trimmedLine.lastIndexOf(QLatin1Char(']'));
    if (close < 1)
        return std::nullopt;
    return trimBlanks(trimmedLine.mid(1, close - 1));
}

struct EntryParts {
    QStringView key;
    QStringView value;
};

// The parts of an entry line "key=value", or nullopt for comments and lines
// without '='.
std::optional<EntryParts> entryParts(QStringView trimmedLine)
{
    if (trimmedLine.startsWith(QLatin1Char(';')))
        return std::nullopt;
    // Only the first '=' splits the line, so "k=a=b" stores "a=b" under "k".
    const qsizetype eq = trimmedLine.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return EntryParts{trimBlanks(trimmedLine.left(eq)), trimBlanks(trimmedLine.mid(eq + 1))};
}

QStringView dropLeadingBlanks(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    return text.mid(i);
}

}  // namespace

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

ProfileDocument::ProfileDocument(const QString& text) : lines_(splitLines(text))
{
    buildIndex();
}

void ProfileDocument::buildIndex()
{
    groups_.clear();
    groupIndex_.clear();
    for (int i = 0; i < lines_.size(); ++i) {
        const QStringView line = trimBlanks(lines_.at(i));
        if (line.isEmpty())
            continue;
        if (const auto name = headerName(line)) {
            // A later group with an already indexed name still gets its own Group, so its entries
            // attach to it and are never found.
            groups_.append(Group{i, {}});
            const QString folded = name->toString().toCaseFolded();
            if (!groupIndex_.contains(folded))
                groupIndex_.insert(folded, int(groups_.size() - 1));
            continue;
        }
        // Lines before the first header belong to no group.
        if (groups_.isEmpty())
            continue;
        Group& current = groups_.last();
        // Comments and lines without '=' also extend the group. Blank lines were skipped above and
        // never do.
        current.lastLine = i;
        if (const auto entry = entryParts(line)) {
            const QString folded = entry->key.toString().toCaseFolded();
            if (!current.keyLines.contains(folded))
                current.keyLines.insert(folded, i);
        }
    }
}

const ProfileDocument::Group* ProfileDocument::findGroup(QStringView group) const
{
    const auto it = groupIndex_.constFind(foldName(group));
    return it == groupIndex_.constEnd() ? nullptr : &groups_.at(it.value());
}

std::optional<QString> ProfileDocument::value(QStringView group, QStringView key) const
{
    const Group* g = findGroup(group);
    if (!g)
        return std::nullopt;
    const auto it = g->keyLines.constFind(foldName(key));
    if (it == g->keyLines.constEnd())
        return std::nullopt;
    // The dereference holds because keyLines only records lines that entryParts accepted.
    return entryParts(trimBlanks(lines_.at(it.value())))->value.toString();
}

bool ProfileDocument::setValue(const QString& group, const QString& key, const QString& value, WriteMode mode)
{
    const QString groupName = trimBlanks(group).toString();
    const QString keyName = trimBlanks(key).toString();
    // Trailing blanks stay in the stored text. The comparison below trims them, so writing "x  "
    // over "x" changes nothing.
    const QString stored = dropLeadingBlanks(value).toString();

    if (const Group* g = findGroup(groupName)) {
        const auto it = g->keyLines.constFind(foldName(keyName));
        if (it != g->keyLines.constEnd()) {
            const EntryParts old = *entryParts(trimBlanks(lines_.at(it.value())));
            if (mode == WriteMode::KeepExisting || old.value == trimBlanks(stored))
                return false;
            // The key keeps the spelling it has in the file.
            lines_[it.value()] = old.key.toString() + QLatin1Char('=') + stored;
        } else {
            // A new key goes right after the group's last non-blank line, so blank lines before
            // the next header stay below it.
            lines_.insert(g->lastLine + 1, keyName + QLatin1Char('=') + stored);
        }
    } else {
        // Straight after the last line, as the platform's writer does: no
        // blank line of our own before the header.
        lines_.append(QLatin1Char('[') + groupName + QLatin1Char(']'));
        lines_.append(keyName + QLatin1Char('=') + stored);
    }
    // The insert shifted later line numbers, so the cached indices must be rebuilt.
    buildIndex();
    return true;
}

QString ProfileDocument::toText() const
{
    QString text;
    for (const QString& line : lines_) {
        text += line;
        // CRLF follows the last line too, so a file that ended without a line break gains one.
        text += QLatin1String("\r\n");
    }
    return text;
}

}  // namespace qv::profile
