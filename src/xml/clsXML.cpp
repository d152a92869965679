// clsXML: choosing the parser generation, opening and the parse-error
// message. The node operations are in clsXMLNodes.cpp.

#include "xml/clsXML.h"

#include "core/MessageBoxStyle.h"
#include "xml/XmlDocument.h"
#include "xml/XmlErrors.h"

namespace qv {

namespace {

// Source kinds of OpenXML.
constexpr int kSourceFile = 0;
constexpr int kSourceText = 1;

// The names of the two parser generations, as the creation message shows
// them. Both are served by libxml2.
QString parserClassName(std::int32_t version)
{
    switch (version) {
    case 6: return QStringLiteral("Msxml2.DOMDocument.6.0");
    case 1: return QStringLiteral("Msxml.DOMDocument");
    default: return {};
    }
}

}  // namespace

clsXML::clsXML(MessageBox& messageBox) : messageBox_(messageBox) {}

clsXML::~clsXML() = default;

std::int32_t clsXML::Initialize(std::int32_t pavDesiredVersion)
{
    mlngVersion = IsVersionAvailable(pavDesiredVersion) ? pavDesiredVersion : 0;
    return mlngVersion;
}

std::int32_t clsXML::GetBestVersion() const
{
    if (IsVersionAvailable(6))
        return 6;
    if (IsVersionAvailable(1))
        return 1;
    return 0;
}

bool clsXML::OpenFromFile(const QString& strFileName, bool bolVerboseError)
{
    return OpenXML(kSourceFile, strFileName, bolVerboseError);
}

bool clsXML::OpenFromString(const QString& strSource, bool bolVerboseError)
{
    return OpenXML(kSourceText, strSource, bolVerboseError);
}

// A parser context of the generation, nullptr for other numbers. libxml2
// fails to create one only when memory runs out; that is reported like a
// parser the platform cannot create.
xml::ParserContext clsXML::InvokeParser(std::int32_t version) const
{
    const QString className = parserClassName(version);
    if (className.isEmpty())
        return nullptr;
    xml::ParserContext parser = xml::newParserContext();
    if (!parser) {
        messageBox_.show(QStringLiteral("XML-Problem beim Create (") + className + QLatin1Char(')'),
                         QStringLiteral("clsXml.InvokeParser"), mb::SystemModal | mb::OkOnly);
    }
    return parser;
}

bool clsXML::IsVersionAvailable(std::int32_t version) const
{
    return InvokeParser(version) != nullptr;
}

// Failure style: the failure value (false), with the parse-error message
// when asked for. libxml2 reads a text with an encoding declaration
// directly, so the older parser's detour through a temporary file is never
// needed.
bool clsXML::OpenXML(int sourceKind, const QString& source, bool bolVerboseError)
{
    mobjDocument.reset();
    parseError_ = {};
    const xml::ParserContext parser = InvokeParser(mlngVersion);
    if (!parser) {
        messageBox_.show(QStringLiteral("Create the DOMDocument"), QStringLiteral("clsXml.OpenXML Fehler"),
                         mb::SystemModal | mb::Exclamation | mb::OkOnly);
        return false;
    }
    xml::LoadResult loaded =
        sourceKind == kSourceFile ? xml::loadFromFile(parser.get(), source) : xml::loadFromText(parser.get(), source);
    if (loaded.doc) {
        mobjDocument = std::make_shared<xml::XmlDocument>(std::move(loaded.doc));
        return true;
    }
    parseError_ = loaded.error;
    if (bolVerboseError)
        ShowParseError(sourceKind == kSourceFile ? source : QString());
    return false;
}

void clsXML::ShowParseError(const QString& fileName) const
{
    messageBox_.show(parseErrorMessage(parseError_, fileName), parseErrorTitle(),
                     mb::SystemModal | mb::Exclamation | mb::OkOnly);
}

xml::XmlDocument& clsXML::document() const
{
    if (!mobjDocument)
        throw xml::noDocument();
    return *mobjDocument;
}

}  // namespace qv
