/*
 * Keeps one process-wide output format and routes every print through it. Text prints go straight
 * to standard output as one flushed line; JSON prints build a QJsonValue and write it compactly on
 * one line through the same print. The format stays Text until useFormat is called, so it must be
 * set before the first print for JSON to take effect. jsonOf maps automation variants and object
 * references onto JSON for the field and event printers.
 */
#include "Output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <stdexcept>

namespace qvctl {

namespace {

// Shared by every print in the process; only useFormat changes it.
Format gFormat = Format::Text;

}  // namespace

void useFormat(Format format) { gFormat = format; }

bool printsJson() { return gFormat == Format::Json; }

Format formatNamed(const QString& word)
{
    if (word == QLatin1String("text"))
        return Format::Text;
    if (word == QLatin1String("json"))
        return Format::Json;
    throw std::invalid_argument(QStringLiteral("--format is text or json, not \"%1\"").arg(word).toStdString());
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void printJson(const QJsonValue& value)
{
    // QJsonDocument holds only arrays and objects; a single value is
    // written as the one element of an array, without the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact output of a one-element array is "[" + value + "]", so dropping the first and last
    // byte leaves the value alone: 12 is written as "[12]", and mid(1, 4 - 2) gives "12".
    print(QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2)));
}

void printValue(const QString& text)
{
    if (printsJson())
        printJson(text);
    else
        print(text);
}

// Text and JSON carry the same string, so in JSON the value is always a string.
Field field(const QString& name, const QString& text) { return {name, text, text}; }

void printFields(const QList<Field>& fields)
{
    if (!printsJson()) {
        for (const Field& f : fields)
            print(f.name + QStringLiteral(": ") + f.text);
        return;
    }
    QJsonObject object;
    // QJsonObject keeps one value per name and orders its keys by name, so a repeated name keeps
    // the last field, and the JSON order can differ from the text order.
    for (const Field& f : fields)
        object.insert(f.name, f.json);
    printJson(object);
}

QJsonValue jsonOf(const qv::ObjectRef& ref)
{
    if (ref.isNothing())
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("service"), ref.service}, {QStringLiteral("path"), ref.path}};
}

QJsonValue jsonOf(const qv::Variant& v)
{
    using qv::VarType;
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: return QJsonValue::Null;
    case VarType::Boolean: return v.boolValue();
    case VarType::String: return v.stringValue();
    case VarType::Object: return jsonOf(v.objectValue());
    case VarType::StringArray: return QJsonArray::fromStringList(v.stringArrayValue());
    case VarType::Error: return QJsonObject{{QStringLiteral("error"), v.debugText()}};
    // Every type not listed above, numbers of each width and dates among them, becomes a JSON
    // number by its double value.
    default: return v.toDouble();
    }
}

}  // namespace qvctl
