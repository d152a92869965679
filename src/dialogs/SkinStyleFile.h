#pragma once
// A skin style file (.cjstyles): named sections of Qt style sheets.
//
// The format is UTF-8 text, lines ended by LF or CR LF:
//
//     QVSTYLES 1
//     ; anything up to the first section header is a description
//     [NormalWhite.ini]
//     QWidget { background: #ffffff; color: #1f1f1f; }
//     ...
//     [Normal Microsoft Office Word.ini]
//     @base NormalWhite.ini
//     QPushButton:default { border-color: #2b579a; }
//
// - The first line is the signature "QVSTYLES 1" (an UTF-8 byte-order mark
//   before it is allowed). A file without it is not a style file.
// - A section header is a line that begins with '[' in its first column and
//   ends with ']' (blanks after it allowed) and holds none of '{', '}', '=',
//   '"' in between; the name is the text between the brackets with the blanks
//   around it removed. A style sheet line therefore never begins with '['
//   (indent an attribute selector that would).
// - Everything after a header up to the next header is the section's style
//   sheet, as it stands.
// - A section whose first non-blank line is "@base <name>" starts with the
//   style sheet of section <name> of the same file; its own rules follow, so
//   they win over the base's rules of the same weight. Bases may chain;
//   a missing base or a cycle makes the section unusable.
// - Section names are compared without regard to letter case; when a name
//   occurs twice the first section counts.
//
// Bad input never throws: a file that is missing, unreadable, larger than
// kMaxStyleFileBytes, not UTF-8, holding a NUL byte or lacking the signature
// reads as a file without sections, and its status says why.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

inline constexpr qint64 kMaxStyleFileBytes = 4 * 1024 * 1024;
inline constexpr const char* kStyleFileSignature = "QVSTYLES 1";

class SkinStyleFile {
public:
    enum class Status {
        Ok,
        Unreadable,     // missing, a directory, no access
        TooLarge,       // more than kMaxStyleFileBytes
        NotAStyleFile,  // no signature, not UTF-8, binary
    };

    // Reads and parses the file at path.
    static SkinStyleFile read(const QString& path);
    // Parses the bytes of a style file.
    static SkinStyleFile parse(const QByteArray& bytes);

    Status status() const { return status_; }
    bool isValid() const { return status_ == Status::Ok; }

    // The section names in file order (first occurrences only).
    QStringList sectionNames() const;

    // The complete style sheet of a section, its @base chain resolved;
    // nullopt when the file has no such section or its base chain is broken.
    std::optional<QString> styleSheet(const QString& section) const;

private:
    struct Section {
        QString name;
        QString base;  // empty: none
        QString sheet;
    };
    const Section* find(const QString& name) const;

    Status status_ = Status::Unreadable;
    QList<Section> sections_;
};

// A readable explanation of a status, for traces and failure texts.
QString skinStyleStatusText(SkinStyleFile::Status status);

}  // namespace qv
