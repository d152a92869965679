/*
 * Writes a document to a file through QSaveFile, with libxml2 serialising through a write
 * callback. The encoding and the declaration follow what the document records. An empty or short
 * write, a failed close or a failed commit all end in a file error.
 */
#include "xml/XmlSave.h"

#include "xml/XmlErrors.h"
#include "xml/XmlText.h"

#include <QSaveFile>

#include <libxml/encoding.h>
#include <libxml/xmlsave.h>

namespace qv::xml {

namespace {

AutomationError fileError(const QSaveFile& file, const QString& path)
{
    // Only a permissions failure maps to PermissionDenied; every other failure, including a failed
    // commit, becomes PathFileAccessError.
    if (file.error() == QFileDevice::PermissionsError)
        return AutomationError(vberr::PermissionDenied, QStringLiteral("Permission denied: '%1' (%2)").arg(path, file.errorString()));
    return AutomationError(vberr::PathFileAccessError,
                           QStringLiteral("Path/File access error: '%1' (%2)").arg(path, file.errorString()));
}

int writeToFile(void* file, const char* buffer, int length)
{
    const qint64 written = static_cast<QSaveFile*>(file)->write(buffer, length);
    // A short write returns -1, so libxml2 stops and reports the failure through xmlSaveDoc or
    // xmlSaveClose.
    return written == length ? length : -1;
}

QByteArray encodingFor(xmlDocPtr doc)
{
    if (!doc->encoding)
        return QByteArrayLiteral("UTF-8");
    const QByteArray name(reinterpret_cast<const char*>(doc->encoding));
    // The handler is looked up only to prove the name is known, and is closed at once.
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.constData());
    if (!handler)
        throw invalidArgument(QStringLiteral("the document's encoding '%1' is unknown").arg(QString::fromUtf8(name)));
    xmlCharEncCloseFunc(handler);
    return name;
}

}  // namespace

void saveDocument(xmlDocPtr doc, const QString& path)
{
    const QByteArray encoding = encodingFor(doc);
    QSaveFile file(path);
    // A file that may be written in a folder that may not: write in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(file, path);
    // A standalone value of -1 marks a document read without a declaration, so none is written.
    const int options = doc->standalone == -1 ? XML_SAVE_NO_DECL : 0;
    xmlSaveCtxtPtr save = xmlSaveToIO(&writeToFile, nullptr, &file, encoding.constData(), options | XML_SAVE_AS_XML);
    if (!save)
        throw invalidArgument(QStringLiteral("the document cannot be written in encoding '%1'").arg(QString::fromUtf8(encoding)));
    const long written = xmlSaveDoc(save, doc);
    const int closed = xmlSaveClose(save);
    // The commit is attempted only after libxml2 has written and closed without error.
    if (written < 0 || closed < 0 || !file.commit())
        throw fileError(file, path);
}

}  // namespace qv::xml
