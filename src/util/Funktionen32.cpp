#include "util/Funktionen32.h"

#include "config/DevelopmentMode.h"
#include "config/Settings.h"
#include "config/SettingsPlaces.h"
#include "core/InvariantNumber.h"
#include "core/MessageBox.h"
#include "core/MessageBoxStyle.h"
#include "core/ProcessState.h"
#include "util/DosAttributes.h"
#include "util/FileProbe.h"

#include <QFile>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

const QString kDevTitle = QStringLiteral("bIstEntwicklung");

bool isDriveLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

bool hasWildcard(const QString& path)
{
    return path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'));
}

}  // namespace

bool bFileExists(const QString& sDatei)
{
    // Failure style: ignore and go on; whatever fails means "no".
    if (sDatei.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(sDatei).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool readable = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return readable;
}

QString attributePath(const QString& sPfad)
{
    const bool drive = (sPfad.size() == 1 && isDriveLetter(sPfad[0]))
                       || (sPfad.size() >= 2 && sPfad.size() <= 3 && isDriveLetter(sPfad[0]) && sPfad[1] == QLatin1Char(':')
                           && (sPfad.size() == 2 || sPfad[2] == QLatin1Char('/') || sPfad[2] == QLatin1Char('\\')));
    return drive ? systemRoot() : sPfad;
}

Funktionen32::Funktionen32(Settings& settings, ProcessState& state, MessageBox& messageBox, FileProbe& probe)
    : settings_(settings), state_(state), messageBox_(messageBox), probe_(probe)
{
}

std::int16_t Funktionen32::zugriffSlow()
{
    if (state_.giZugriffSlow != 0)
        return state_.giZugriffSlow;
    // The text default "1" is written back when the entry is missing.
    const Variant v = settings_.Vestwin_Eintrag(QStringLiteral("SYS"), QStringLiteral("Zugriff_Slow"),
                                                Variant::string(QStringLiteral("1")));
    const double number = v.isString() ? textToNumber(v.stringValue()) : 0.0;
    const double rounded = std::nearbyint(std::fabs(number));  // halves to even
    state_.giZugriffSlow = (rounded < 1 || rounded > 32767) ? std::int16_t(1) : std::int16_t(rounded);
    return state_.giZugriffSlow;
}

void Funktionen32::pause(int ms)
{
    probe_.processPendingEvents();
    probe_.sleepMs(ms);
    probe_.processPendingEvents();
}

bool Funktionen32::Uexist(const QString& sPfad, bool bVerzeichnis, bool& bSchnell)
{
    // Failure style: ignore and go on (nothing here fails towards the caller).
    if (sPfad.isEmpty())
        return false;
    if ((endsWithSeparator(sPfad) || sPfad.endsWith(QLatin1Char(':'))) && !bVerzeichnis)
        return false;
    const std::int16_t slow = zugriffSlow();
    if ((!sPfad.contains(QLatin1Char('*')) && (!bSchnell || slow > 1)) || bVerzeichnis) {
        if (slow > 2)
            bSchnell = false;
        return UexistGenau(sPfad, bVerzeichnis, bSchnell);
    }
    // A pattern, or a quick test on a fast installation: one listing, and a
    // second one after the pending messages had their turn.
    if (probe_.findsNormalFile(sPfad))
        return true;
    probe_.processPendingEvents();
    return probe_.findsNormalFile(sPfad);
}

// The length pass: true or false when it decides, nullopt to go on with the
// attributes.
std::optional<bool> Funktionen32::lengthPass(const QString& sPfad, bool& bSchnell)
{
    auto length = probe_.fileLength(sPfad);
    if (length && *length >= 1)
        return true;
    if (length)  // 0 bytes: a directory, or an empty file whose attributes decide
        return probe_.isDirectory(sPfad) ? std::optional<bool>(false) : std::nullopt;
    pause(1);
    length = probe_.fileLength(sPfad);
    if (length && *length >= 1)
        return true;
    if (!length && bSchnell) {
        bSchnell = false;
        return false;
    }
    return std::nullopt;
}

bool Funktionen32::UexistGenau(const QString& sPfad, bool bVerzeichnis, bool& bSchnell)
{
    // Failure style: ignore and go on; a query that keeps failing means "no".
    if (sPfad.isEmpty())
        return false;
    if (!bVerzeichnis && !hasWildcard(sPfad) && sPfad.size() > 2) {
        if (const auto decided = lengthPass(sPfad, bSchnell))
            return *decided;
    }
    probe_.processPendingEvents();
    probe_.sleepMs(0);

    const QString path = attributePath(sPfad);
    std::optional<std::uint32_t> attrs;
    for (int i = 0; i < 3 && !attrs; ++i) {
        attrs = probe_.attributes(path);
        if (!attrs)
            pause(1);
    }
    if (!attrs)
        return false;
    if (!bVerzeichnis)
        return (*attrs & dosattr::FileMask) != 0;
    if (*attrs & dosattr::Directory)
        return true;
    return !endsWithSeparator(path) && directoryFoundAFile(path, *attrs);
}

// A directory was asked for and a file found: in development mode the
// caller is told to fix its call; a path that looks like a file name
// (a '.' in its last six characters) counts as found after all.
bool Funktionen32::directoryFoundAFile(const QString& path, std::uint32_t attrs)
{
    const bool dev = bIstEntwicklung(state_);
    if (dev)
        messageBox_.show(QStringLiteral("Es wurde nach einem Dir gesucht - gibts nicht --- richtig?\n") + path, kDevTitle,
                         mb::OkOnly | mb::SystemModal);
    if (!(attrs & dosattr::FileMask) || path.size() <= 6 || !path.right(6).contains(QLatin1Char('.')))
        return false;
    if (dev)
        messageBox_.show(QStringLiteral("Aber den File gibt es!\n<Uexist> bringt nun trotzdem True zurück - 2. Param ändern!!!\n")
                             + path,
                         kDevTitle, mb::OkOnly | mb::SystemModal);
    return true;
}

}  // namespace qv
