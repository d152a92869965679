// Hostile documents for the XML document class: entity bombs (nested and
// wide), external entities and DTDs pointing at a local file or at a
// listening socket, 50 MB documents and deep nesting. Each must open or
// fail cleanly; the bomb, size and depth cases run in a child process whose
// address space may grow by 512 MB only (not under AddressSanitizer, which
// reserves far more address space and checks memory itself).

#include "xml/clsXML.h"

#include "unit/ConfigTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libxml/globals.h>
#include <libxml/parser.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>

namespace qv::test {
namespace {

// ---- documents ---------------------------------------------------------------

QByteArray billionLaughs(bool inAttribute)
{
    // Builds ten entities, each after the first holding ten references to the one before. lol9
    // therefore expands to 10^9 copies of "lol", 3 * 10^9 characters. The root refers to lol9 as
    // content or inside an attribute value.
    QByteArray doc = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        doc += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doc += "&lol" + QByteArray::number(i - 1) + ";";
        doc += "\">";
    }
    doc += "]>";
    return doc + (inAttribute ? "<lolz a=\"&lol9;\"/>" : "<lolz>&lol9;</lolz>");
}

// One entity of entitySize characters referenced refs times.
QByteArray wideExpansion(int entitySize, int refs, bool inAttribute)
{
    // A single flat entity instead of a chain. The expansion is entitySize * refs characters:
    // 100000 * 20000 = 2 * 10^9 for the wide cases, 1000 * 1000 = 10^6 for the one that must open.
    QByteArray doc = "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(entitySize, 'x') + "\">]>";
    QByteArray references;
    for (int i = 0; i < refs; ++i)
        references += "&e;";
    return doc + (inAttribute ? "<r a=\"" + references + "\"/>" : "<r>" + references + "</r>");
}

QByteArray nested(int depth)
{
    // depth opening tags, one character, depth closing tags; nested(2) gives <a><a>x</a></a>.
    return QByteArray("<a>").repeated(depth) + "x" + QByteArray("</a>").repeated(depth);
}

// Writes a document of about 50 MB: head, then `count` times a piece of
// pieceSize bytes of 'x' between pieceOpen and pieceClose, then tail.
QString writeLargeFile(const QString& path, const QByteArray& head, const QByteArray& pieceOpen, qsizetype pieceSize,
                       const QByteArray& pieceClose, int count, const QByteArray& tail)
{
    // An empty path is returned when the file cannot be created.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The filler is built once and written count times, so 50 pieces of 1 MB hold only 1 MB in
    // memory.
    const QByteArray filler(pieceSize, 'x');
    file.write(head);
    for (int i = 0; i < count; ++i) {
        file.write(pieceOpen);
        file.write(filler);
        file.write(pieceClose);
    }
    file.write(tail);
    return path;
}

constexpr qsizetype kMB = 1 << 20;

// ---- bounded runs ------------------------------------------------------------

#if !defined(__SANITIZE_ADDRESS__)
void limitAddressSpaceGrowth(rlim_t bytes)
{
    // Reads the current address-space size in pages from the first field of /proc/self/statm. If
    // statm cannot be read, pages stays 0 and the limit is bytes alone.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    // The limit is growth over what the process already holds. For example, 100000 pages of 4096
    // bytes plus 512 MB give 409600000 + 536870912 = 946470912 bytes.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + bytes;
    // Soft and hard limits are equal, so an unprivileged child cannot raise the soft one past it.
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_AS, &rl);
}
#endif

// Runs check in a child process that may grow by 512 MB; it must return
// true (it prints what went wrong otherwise).
void expectCleanWithinMemory(const std::function<bool()>& check)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the check runs in this process with no limit.
    EXPECT_TRUE(check());
#else
    // The block runs in a child, so the limit binds only there. _Exit skips destructors and atexit
    // handlers, leaving check's result as the only source of the exit code. An abort or signal, as
    // from exhausting the limited space, also fails, since only code 0 passes.
    EXPECT_EXIT(
        {
            limitAddressSpaceGrowth(512 * kMB);
            std::_Exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

// One hostile document and what its open must yield.
struct HostileCase {
    const char* name;
    // Opens the document with xml (files go to dir); returns the open's result.
    std::function<bool(clsXML& xml, const QString& dir)> open;
    bool opens;
    long errorCode;  // when it must fail
    std::function<bool(clsXML& xml)> afterwards;  // when it opens
};

// gtest prints a failing parameter through PrintTo; the case name is shown instead of the struct's
// raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmlHostileTest : public ::testing::TestWithParam<HostileCase> {
protected:
    // The child re-runs the test binary for this one test: no threads of
    // the parent (Qt's, gtest's) are copied into it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // The flag is global, so the value saved at construction is put back for later tests.
    void TearDown() override { GTEST_FLAG_SET(death_test_style, savedStyle_); }

private:
    // Captured when the fixture is built, before SetUp changes the flag.
    const std::string savedStyle_ = GTEST_FLAG_GET(death_test_style);
};

TEST_P(XmlHostileTest, OpensOrFailsCleanlyWithBoundedMemory)
{
    const HostileCase& c = GetParam();
    // The folder, box and document are all made inside check, so in the child the limit covers
    // every allocation of the open.
    expectCleanWithinMemory([&c] {
        QTemporaryDir dir;
        RecordingMessageBox box;
        clsXML xml(box);
        xml.Initialize(6);
        // Files go into this run's own folder.
        const bool opened = c.open(xml, dir.path());
        const long code = xml.parseError().errorCode;
        // Fails on an unexpected open result, or on a required failure with another code. The
        // reason goes to stderr because the child otherwise reports only its exit code.
        if (opened != c.opens || (!opened && code != c.errorCode)) {
            std::fprintf(stderr, "opened %d, error %ld: %s\n", opened, code, qPrintable(xml.parseError().reason));
            return false;
        }
        // A required failure passes here; an open passes when there is no afterwards check or it
        // holds.
        return !opened || !c.afterwards || c.afterwards(xml);
    });
}

bool fromText(clsXML& xml, const QByteArray& text)
{
    // The bytes are decoded as UTF-8 and parsed from the string, with no file involved.
    return xml.OpenFromString(QString::fromUtf8(text));
}

bool fromFile(clsXML& xml, const QString& dir, const QByteArray& text)
{
    // One fixed name suffices because each case gets a fresh folder.
    const QString path = dir + "/doc.xml";
    writeBytes(path, text);
    return xml.OpenFromFile(path);
}

constexpr long kEntityLoop = 89;          // XML_ERR_ENTITY_LOOP
constexpr long kOutOfResources = 2;       // XML_ERR_NO_MEMORY: a text beyond libxml2's size limit
constexpr long kAttributeTooLong = 40;    // XML_ERR_ATTRIBUTE_NOT_FINISHED
constexpr long kTooDeep = 1;              // XML_ERR_INTERNAL_ERROR: "Excessive depth in document"

// The cases: bombs, deep or wide and in text or an attribute, refused with the entity-loop code,
// plus a 10^6-character expansion that must open whole. Then 50 MB in one text or one attribute,
// refused, and the same 50 MB in 50 elements, which opens. Last, nesting 100000 deep is refused
// while 200 deep opens.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlHostileTest,
    ::testing::Values(
        HostileCase{"BillionLaughs", [](clsXML& x, const QString&) { return fromText(x, billionLaughs(false)); }, false,
                    kEntityLoop, {}},
        HostileCase{"BillionLaughsFromAFile",
                    [](clsXML& x, const QString& d) { return fromFile(x, d, billionLaughs(false)); }, false, kEntityLoop, {}},
        HostileCase{"BillionLaughsInAnAttribute", [](clsXML& x, const QString&) { return fromText(x, billionLaughs(true)); },
                    false, kEntityLoop, {}},
        HostileCase{"WideExpansion", [](clsXML& x, const QString&) { return fromText(x, wideExpansion(100000, 20000, false)); },
                    false, kEntityLoop, {}},
        HostileCase{"WideExpansionInAnAttribute",
                    [](clsXML& x, const QString&) { return fromText(x, wideExpansion(100000, 20000, true)); }, false,
                    kEntityLoop, {}},
        HostileCase{"ExpansionWithinTheBound",
                    [](clsXML& x, const QString&) { return fromText(x, wideExpansion(1000, 1000, true)); }, true, 0,
                    [](clsXML& x) { return x.ReadAttribute(".", "a").stringValue().size() == 1000 * 1000; }},
        HostileCase{"FiftyMegabytesInOneText",
                    [](clsXML& x, const QString& d) {
                        // One text node of 50 MB between <r> and </r>.
                        return x.OpenFromFile(writeLargeFile(d + "/big.xml", "<r>", "", 50 * kMB, "", 1, "</r>"));
                    },
                    false, kOutOfResources, {}},
        HostileCase{"FiftyMegabytesInOneAttribute",
                    [](clsXML& x, const QString& d) {
                        // The same size as one attribute value; it fails as an unfinished
                        // attribute.
                        return x.OpenFromFile(writeLargeFile(d + "/big.xml", "<r a=\"", "", 50 * kMB, "", 1, "\"/>"));
                    },
                    false, kAttributeTooLong, {}},
        HostileCase{"FiftyMegabytesInFiftyElements",
                    [](clsXML& x, const QString& d) {
                        // Fifty 1 MB pieces, each in <e>...</e>: about the same total, but no
                        // single text as large, so it opens and the 50th element holds all 1048576
                        // characters.
                        return x.OpenFromFile(writeLargeFile(d + "/big.xml", "<r>", "<e>", kMB, "</e>", 50, "</r>"));
                    },
                    true, 0,
                    [](clsXML& x) { return x.NodeCount("e") == 50 && x.ReadNode("e[50]").size() == kMB; }},
        HostileCase{"DeeplyNested", [](clsXML& x, const QString&) { return fromText(x, nested(100000)); }, false, kTooDeep,
                    {}},
        HostileCase{"NestedWithinTheLimit", [](clsXML& x, const QString&) { return fromText(x, nested(200)); }, true, 0,
                    [](clsXML& x) { return x.ReadNode("/" + QStringLiteral("a/").repeated(200) + "text()") == "x"; }}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// ---- external resources ------------------------------------------------------

// A TCP socket listening on 127.0.0.1 that nobody should ever connect to.
class Listener {
public:
    Listener()
    {
        // Port 0 lets the system pick a free port, which getsockname reads back. On any failure
        // port_ stays 0, which SetUp rejects.
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // Short-circuiting skips the later calls once one fails.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0
            || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~Listener()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int port() const { return port_; }
    // A pending connection makes a listening socket readable. Nothing ever accepts, so any connect
    // during the test stays queued; timeout 0 asks without waiting.
    bool connectionAttempted() const
    {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

class XmlExternalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NE(listener.port(), 0);
        // The secret lies beside doc.xml, so absolute and relative references both name it.
        secretPath = dir.filePath("secret.txt");
        writeBytes(secretPath, kSecret);
        ASSERT_EQ(xml.Initialize(6), 6);
    }
    // Every SECRET becomes the secret's absolute path and every PORT the listener's port.
    QByteArray document(const char* pattern) const
    {
        return QByteArray(pattern)
            .replace("SECRET", secretPath.toUtf8())
            .replace("PORT", QByteArray::number(listener.port()));
    }
    // Nothing of the secret file may be in the document.
    void expectNoSecret(const char* what)
    {
        // A failed open leaves nothing to inspect. A successful one is searched in the serialised
        // text, the text at the root, and attribute a when it is a string.
        if (!xml.parseError().isSet()) {
            EXPECT_FALSE(xml.XML().contains(kSecret)) << what;
            EXPECT_FALSE(xml.ReadNode("/").contains(kSecret)) << what;
            const Variant attribute = xml.ReadAttribute(".", "a");
            EXPECT_FALSE(attribute.isString() && attribute.stringValue().contains(kSecret)) << what;
        }
    }

    static constexpr const char* kSecret = "GEHEIMER-INHALT";
    QTemporaryDir dir;
    QString secretPath;
    Listener listener;
    RecordingMessageBox box;
    clsXML xml{box};
};

TEST_F(XmlExternalTest, NoExternalEntityOrDtdIsEverRead)
{
    // External general entities by absolute, plain and relative path, in content, in an attribute
    // and after an element declaration. Also an external parameter entity, external DTD subsets
    // with and without an internal one, an XInclude of the file as text, and the same kinds of
    // references to the listener over http.
    const char* patterns[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://SECRET\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"SECRET\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"secret.txt\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://SECRET\">]><r a=\"&x;\"/>",
        "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY x SYSTEM \"file://SECRET\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://SECRET\"> %p;]><r/>",
        "<!DOCTYPE r SYSTEM \"file://SECRET\"><r/>",
        "<!DOCTYPE r SYSTEM \"file://SECRET\" [<!ELEMENT r EMPTY>]><r/>",
        "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"file://SECRET\" parse=\"text\"/></r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:PORT/x\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"http://127.0.0.1:PORT/p\"> %p;]><r/>",
        "<!DOCTYPE r SYSTEM \"http://127.0.0.1:PORT/r.dtd\"><r/>",
        "<!DOCTYPE r PUBLIC \"-//X//DTD X//EN\" \"http://127.0.0.1:PORT/r.dtd\"><r/>",
    };
    for (const char* pattern : patterns) {
        const QByteArray doc = document(pattern);
        // Results are ignored; only the secret's absence counts. The file open gives relative
        // references a base folder, which the string open does not.
        xml.OpenFromString(QString::fromUtf8(doc));
        expectNoSecret(pattern);
        const QString path = dir.filePath("doc.xml");
        writeBytes(path, doc);
        xml.OpenFromFile(path);
        expectNoSecret(pattern);
    }
    // One check after all patterns suffices, as connections stay queued.
    EXPECT_FALSE(listener.connectionAttempted());
}

TEST_F(XmlExternalTest, LoadsLeaveLibxml2sGlobalHandlersAsTheyWere)
{
    // The loader and error handlers are captured before the loads. They must be unchanged after an
    // external entity, a broken document and a node count with the expression unknown().
    const xmlExternalEntityLoader loader = xmlGetExternalEntityLoader();
    const xmlStructuredErrorFunc structured = xmlStructuredError;
    const xmlGenericErrorFunc generic = xmlGenericError;
    xml.OpenFromString(QString::fromUtf8(document("<!DOCTYPE r [<!ENTITY x SYSTEM \"SECRET\">]><r>&x;</r>")));
    xml.OpenFromString("<broken");
    xml.NodeCount("unknown()");
    EXPECT_EQ(xmlGetExternalEntityLoader(), loader);
    EXPECT_EQ(xmlStructuredError, structured);
    EXPECT_EQ(xmlGenericError, generic);
}

}  // namespace
}  // namespace qv::test
