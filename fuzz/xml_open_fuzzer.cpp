// Opening a document from a text and from a file (where the bytes choose the
// encoding), with the parse-error message on; a document that opened is read
// and changed through the usual operations, and its markup opens again.

#include "FuzzCheck.h"

#include "core/AutomationError.h"
#include "core/MessageBox.h"
#include "xml/clsXML.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace qv;
using qv::fuzz::check;

namespace {

// The parse-error message goes nowhere.
class SilentMessageBox : public MessageBox {
public:
    int show(const QString&, const QString&, int) override { return 1; }
};

// The file the bytes are written to for the file open; removed at exit.
struct ScratchFile {
    const QString path = QDir::tempPath() + QStringLiteral("/qv-xml-fuzz-%1.xml").arg(getpid());
    ~ScratchFile() { QFile::remove(path); }
};

const QString& scratchFile()
{
    static const ScratchFile file;
    return file.path;
}

void exercise(clsXML& xml)
{
    const QString markup = xml.XML();
    xml.ReadNode(QStringLiteral("/*"));
    xml.NodeCount(QStringLiteral("//node()"));
    xml.ReadNodeXML(QStringLiteral("/*"));
    xml.ReadAttribute(QStringLiteral("/*"), QStringLiteral("a"));
    try {
        xml.GetColorValue(QStringLiteral("/*"));
    } catch (const AutomationError&) {
    }
    xml.WriteNode(QStringLiteral("//text()[1]"), Variant::string(QStringLiteral("x")));
    xml.InsertNode(QStringLiteral("/*"), QStringLiteral("n"), Variant::string(QStringLiteral("v")), Variant::string(QStringLiteral("a")),
                   Variant::string(QStringLiteral("1")), 1);
    xml.DeleteNode(QStringLiteral("/*/*[1]"));

    SilentMessageBox box;
    clsXML again(box);
    again.Initialize(6);
    check(again.OpenFromString(markup), "a document's own markup does not open", markup);
}

void openFromText(const QByteArray& bytes)
{
    SilentMessageBox box;
    clsXML xml(box);
    xml.Initialize(6);
    if (xml.OpenFromString(QString::fromUtf8(bytes), true))
        exercise(xml);
}

void openFromFile(const QByteArray& bytes)
{
    QFile file(scratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    SilentMessageBox box;
    clsXML xml(box);
    xml.Initialize(1);
    if (xml.OpenFromFile(scratchFile(), true))
        exercise(xml);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    openFromText(bytes);
    openFromFile(bytes);
    return 0;
}
