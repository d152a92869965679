// xml_document: clsXML against plain libxml2 on the same bytes in the same
// run. A 5 MB document of 100 000 entries is generated in a temporary
// folder; timed are
//   - OpenFromFile against xmlReadFile of the file,
//   - OpenFromString against xmlReadMemory of the text's UTF-8 bytes
//     (the wrapper's figure includes turning the QString into UTF-8),
//   - NodeCount of an XPath that selects the 100 000 entries against
//     xmlXPathEval of the same expression on a document read by libxml2.
// The baselines use the wrapper's parser options, so both sides do the same
// parsing work. Prints the ratios after Google Benchmark's table.

#include "xml/clsXML.h"
#include "xml/XmlLoader.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "MicroMain.h"

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// Number of Eintrag elements generated, and the count that both NodeCount benchmarks expect.
constexpr int kEntries = 100000;
constexpr qsizetype kTargetBytes = 5 * 1000 * 1000;
// A relative XPath. With the root element as context node it selects the root's Eintrag children,
// all 100 000 of them.
const char* const kQuery = "Eintrag";

// Generated once. bytes and text hold the same document, and the file on disk holds the same
// bytes.
struct Documents {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;  // the file's content, UTF-8
    QString text;      // the same as a Unicode string

    Documents()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        bytes = generate();
        text = QString::fromUtf8(bytes);
        path = dir.filePath(QStringLiteral("leistungen.xml"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the document");
    }

    // Pads each entry with x so that all entries share one size. perEntry = (5 000 000 − 62 − 24)
    // / 100 000 = 49 by integer division. Entry 0 (29 bytes of text plus an 11-byte closing tag)
    // gets 9 x, entry 99999 (37 plus 11) gets 1, and the document is 4 900 086 bytes; std::max
    // keeps the padding from going negative.
    static QByteArray generate()
    {
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Leistungsverzeichnis>\n";
        const QByteArray tail = "</Leistungsverzeichnis>\n";
        const qsizetype perEntry = (kTargetBytes - head.size() - tail.size()) / kEntries;
        QByteArray doc = head;
        // Reserved once, so appending 100 000 entries does not reallocate.
        doc.reserve(kTargetBytes + kEntries);
        for (int i = 0; i < kEntries; ++i) {
            // The escaped literal adds six non-ASCII UTF-8 bytes to each entry, so decoding work
            // is part of every parse.
            QByteArray entry = "<Eintrag id=\"" + QByteArray::number(i) + "\">Pos " + QByteArray::number(i) +
                               " \xC3\xA4\xC3\xB6\xC3\xBC ";
            const QByteArray close = "</Eintrag>\n";
            entry += QByteArray(std::max<qsizetype>(0, perEntry - entry.size() - close.size()), 'x');
            doc += entry + close;
        }
        return doc + tail;
    }
};

Documents& documents()
{
    static Documents d;
    return d;
}

// Counts the message boxes the wrapper would show instead of showing them; main's exit status is 1
// when any appeared.
bench::UnexpectedMessageBoxes messageBox;

// One wrapper, opened on the file once for the whole run. ready is computed on the first call
// only, so after a failed open every later call throws again without retrying.
qv::clsXML& opened()
{
    static qv::clsXML xml(messageBox);
    static const bool ready = xml.Initialize(6) == 6 && xml.OpenFromFile(documents().path);
    if (!ready)
        throw std::runtime_error("the document does not open");
    return xml;
}

void BM_OpenFromFile_clsXML(benchmark::State& state)
{
    // The same wrapper reopens the file in each iteration; setting it up happens outside the loop
    // and is not timed.
    qv::clsXML xml(messageBox);
    xml.Initialize(6);
    for (auto _ : state) {
        if (!xml.OpenFromFile(documents().path))
            state.SkipWithError("open failed");
    }
}

void BM_OpenFromFile_libxml2(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(documents().path);
    for (auto _ : state) {
        // The wrapper's own parser options, so both sides do the same work.
        xmlDocPtr doc = xmlReadFile(path.constData(), nullptr, qv::xml::kParseOptions);
        if (!doc)
            state.SkipWithError("parse failed");
        xmlFreeDoc(doc);
    }
}

void BM_OpenFromString_clsXML(benchmark::State& state)
{
    qv::clsXML xml(messageBox);
    xml.Initialize(6);
    for (auto _ : state) {
        if (!xml.OpenFromString(documents().text))
            state.SkipWithError("open failed");
    }
}

void BM_OpenFromString_libxml2(benchmark::State& state)
{
    const QByteArray& bytes = documents().bytes;
    for (auto _ : state) {
        // With XML_PARSE_IGNORE_ENC, libxml2 disregards the encoding in the XML declaration and
        // uses the "UTF-8" given here.
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                      qv::xml::kParseOptions | XML_PARSE_IGNORE_ENC);
        if (!doc)
            state.SkipWithError("parse failed");
        xmlFreeDoc(doc);
    }
}

void BM_NodeCount_clsXML(benchmark::State& state)
{
    qv::clsXML& xml = opened();
    const QString query = QString::fromLatin1(kQuery);
    for (auto _ : state) {
        if (xml.NodeCount(query) != kEntries)
            state.SkipWithError("wrong count");
    }
}

void BM_NodeCount_libxml2(benchmark::State& state)
{
    const QByteArray& bytes = documents().bytes;
    // Parsed once, outside the loop, so only the XPath evaluation is timed.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, qv::xml::kParseOptions);
    const xmlChar* query = reinterpret_cast<const xmlChar*>(kQuery);
    for (auto _ : state) {
        // A fresh context in each iteration, with the root as context node, as the relative query
        // needs.
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        context->node = xmlDocGetRootElement(doc);
        xmlXPathObjectPtr result = xmlXPathEval(query, context);
        if (!result || xmlXPathNodeSetGetLength(result->nodesetval) != kEntries)
            state.SkipWithError("wrong count");
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
    }
    xmlFreeDoc(doc);
}

// Each libxml2 baseline is registered just before its clsXML counterpart; milliseconds suit parses
// of this size.
BENCHMARK(BM_OpenFromFile_libxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFromFile_clsXML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFromString_libxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFromString_clsXML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeCount_libxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeCount_clsXML)->Unit(benchmark::kMillisecond);

// Looks both benchmarks up by name and prints only when both times are positive.
void printXmlRatio(const bench::RatioReporter& r, const char* what, const char* wrapper, const char* baseline)
{
    const double ms = r.ms(wrapper);
    const double baseMs = r.ms(baseline);
    if (ms > 0 && baseMs > 0)
        std::printf("RESULT %s: clsXML %.2f ms | libxml2 %.2f ms | ratio %.2f\n", what, ms, baseMs, ms / baseMs);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::ratioBenchmarkMain(argc, argv, "xml_document", [](const bench::RunBenchmarks& runBenchmarks) {
        // Also builds the documents before any benchmark runs, so generating and writing them is
        // not timed.
        std::printf("document: %lld bytes, %d entries, query \"%s\"\n", static_cast<long long>(documents().bytes.size()),
                    kEntries, kQuery);
        const bench::RatioReporter& r = runBenchmarks();
        printXmlRatio(r, "open a 5 MB document from a file", "BM_OpenFromFile_clsXML", "BM_OpenFromFile_libxml2");
        printXmlRatio(r, "open a 5 MB document from a text", "BM_OpenFromString_clsXML", "BM_OpenFromString_libxml2");
        printXmlRatio(r, "NodeCount of 100 000 nodes", "BM_NodeCount_clsXML", "BM_NodeCount_libxml2");
        // Any message box shown turns the run's exit status to 1.
        if (messageBox.calls)
            std::printf("WARNING: %d message boxes were shown\n", messageBox.calls);
        return messageBox.calls == 0 ? 0 : 1;
    });
}
