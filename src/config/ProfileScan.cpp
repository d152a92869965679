#include "config/ProfileScan.h"

#include "config/ProfileDocument.h"
#include "config/ProfileEncoding.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace qv::profile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

// The group name of a trimmed header line "[name]", or nullopt for any other line.
std::optional<QByteArrayView> headerName(QByteArrayView trimmedLine)
{
    if (!trimmedLine.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmedLine.lastIndexOf(']');
    if (close < 1)
        return std::nullopt;
    return trimmed(trimmedLine.sliced(1, close - 1));
}

// The file's text, decoded piece by piece. Its encoding is found on first
// need only: that takes a pass over the whole file, and ASCII pieces read the
// same in both encodings.
class FileText {
public:
    explicit FileText(QByteArrayView body) : body_(body) {}

    QString decode(QByteArrayView piece) const
    {
        if (isAscii(piece))
            return QString::fromLatin1(piece);
        if (!encoding_)
            encoding_ = profileEncodingOf(body_);
        return decodeProfilePiece(piece, *encoding_);
    }

    QByteArrayView body() const { return body_; }

private:
    QByteArrayView body_;
    mutable std::optional<TextEncoding> encoding_;
};

// A name asked for, compared with the names in the file without regard to
// case, as ProfileDocument compares them: two ASCII names by folding ASCII
// letters (which is all Unicode folding does to them), any other pair as
// decoded text, since a non-ASCII character may fold to an ASCII one.
class NameMatcher {
public:
    NameMatcher(QStringView name, const FileText& text) : name_(name), text_(text)
    {
        for (const QChar c : name) {
            if (c.unicode() >= 0x80)
                return;
            folded_.append(foldAscii(char(c.unicode())));
        }
        ascii_ = true;
    }

    bool matches(QByteArrayView fileName) const
    {
        if (ascii_ && isAscii(fileName))
            return sameFoldedAscii(fileName);
        return text_.decode(fileName).compare(name_, Qt::CaseInsensitive) == 0;
    }

private:
    bool sameFoldedAscii(QByteArrayView fileName) const
    {
        if (fileName.size() != folded_.size())
            return false;
        for (qsizetype i = 0; i < fileName.size(); ++i)
            if (foldAscii(fileName[i]) != folded_[i])
                return false;
        return true;
    }

    QStringView name_;
    const FileText& text_;
    QByteArray folded_;
    bool ascii_ = false;
};

// The lines of the body: CRLF, LF and CR each end one. Line ends are found
// with memchr, each kind searched again only once the scan has passed it, so
// a long stretch of lines costs one pass per kind.
class Lines {
public:
    explicit Lines(QByteArrayView body) : body_(body) {}

    // The end of the line that holds `from` (its CR or LF, or the end of the body).
    qsizetype endOf(qsizetype from) { return std::min(next('\r', from, cr_), next('\n', from, lf_)); }

    // Where the line after the one ending at `end` starts; past size() after the last line.
    qsizetype startAfter(qsizetype end) const
    {
        if (end >= body_.size())
            return body_.size() + 1;
        const bool crlf = body_[end] == '\r' && end + 1 < body_.size() && body_[end + 1] == '\n';
        return end + (crlf ? 2 : 1);
    }

    // True when only blanks stand between the start of its line and `pos`.
    bool startsLine(qsizetype pos) const
    {
        while (pos > 0 && isBlank(body_[pos - 1]))
            --pos;
        return pos == 0 || isLineBreak(body_[pos - 1]);
    }

    QByteArrayView trimmedLine(qsizetype from, qsizetype end) const { return trimmed(body_.sliced(from, end - from)); }

    qsizetype size() const { return body_.size(); }

    // The first c at or after from, or size().
    qsizetype find(char c, qsizetype from) const
    {
        const void* hit = std::memchr(body_.data() + from, c, size_t(body_.size() - from));
        return hit ? static_cast<const char*>(hit) - body_.data() : body_.size();
    }

private:
    qsizetype next(char c, qsizetype from, qsizetype& cached) const
    {
        if (cached < from)
            cached = find(c, from);
        return cached;
    }

    QByteArrayView body_;
    qsizetype cr_ = -1;
    qsizetype lf_ = -1;
};

// The start of the line after the header of the first group that `group`
// names, or nullopt. Only lines with a '[' can be headers, so the scan jumps
// from one '[' to the next and skips the rest of a line that is none.
std::optional<qsizetype> groupStart(Lines& lines, const NameMatcher& group)
{
    qsizetype from = 0;
    while (from < lines.size()) {
        const qsizetype open = lines.find('[', from);
        if (open == lines.size())
            return std::nullopt;
        const qsizetype end = lines.endOf(open);
        from = lines.startAfter(end);
        if (!lines.startsLine(open))
            continue;
        const auto name = headerName(lines.trimmedLine(open, end));
        if (name && group.matches(*name))
            return from;
    }
    return std::nullopt;
}

// The value of the first entry of `key` in the group whose lines start at
// `from`, or nullopt when the group ends first.
std::optional<QByteArrayView> entryValue(Lines& lines, qsizetype from, const NameMatcher& key)
{
    while (from <= lines.size()) {
        const qsizetype end = lines.endOf(from);
        const QByteArrayView line = lines.trimmedLine(from, end);
        from = lines.startAfter(end);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (headerName(line))
            return std::nullopt;  // only the first group of a name counts
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && key.matches(trimmed(line.first(eq))))
            return trimmed(line.sliced(eq + 1));
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> findProfileValue(QByteArrayView fileBytes, QStringView group, QStringView key)
{
    const FileText text(profileBody(fileBytes));
    Lines lines(text.body());
    const auto start = groupStart(lines, NameMatcher(trimBlanks(group), text));
    if (!start)
        return std::nullopt;
    const auto value = entryValue(lines, *start, NameMatcher(trimBlanks(key), text));
    if (!value)
        return std::nullopt;
    return text.decode(*value);
}

}  // namespace qv::profile
