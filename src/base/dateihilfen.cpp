#include "base/dateihilfen.h"


#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>

bool FileExists(const QString& sFile) {
    if (sFile.isEmpty()) return false;
    // Whatever has a readable length counts, as the classic length query answered for folders too.
    return QFileInfo(sFile).exists();
}

bool FolderExists2(const QString& sFolder) {
    QString ordner = sFolder;
    while (ordner.startsWith(QLatin1Char(' ')))
        ordner.remove(0, 1);
    while (ordner.endsWith(QLatin1Char(' ')))
        ordner.chop(1);
    // An empty name would test the file system root.
    if (ordner.isEmpty()) return false;
    if (!ordner.endsWith(QLatin1Char('/'))) ordner += QLatin1Char('/');
    // A scratch file under a new name of its own (created exclusively), so that no file of the user,
    // whatever its name, is ever emptied or removed by the test.
    QTemporaryFile probe(ordner + QStringLiteral(".kontorix-probe-XXXXXX"));
    return probe.open();
}

QString trennen(const QString& strText, const QString& strDelim, int nr) {
    if (strText.isEmpty()) return {};
    if (nr < 0) throw BereichsFehler();
    if (strDelim.isEmpty()) {
        // Splitting at nothing leaves the whole text as the only field.
        if (nr > 0) throw BereichsFehler();
        return strText;
    }
    qsizetype anfang = 0;
    for (int i = 0; i < nr; ++i) {
        const qsizetype p = strText.indexOf(strDelim, anfang);
        if (p < 0) throw BereichsFehler();
        anfang = p + strDelim.size();
    }
    const qsizetype ende = strText.indexOf(strDelim, anfang);
    return strText.mid(anfang, ende < 0 ? -1 : ende - anfang);
}

short CountChar(const QString& SourceString, const QString& strChar) {
    if (strChar.isEmpty()) return 0;
    const qsizetype differenz = SourceString.size() - QString(SourceString).remove(strChar).size();
    // Beyond the 16-bit range the count is held at its largest value rather than wrapping negative.
    return static_cast<short>(qMin<qsizetype>(differenz, SHRT_MAX));
}

QString fehler_code(int fehler) {
    QString text;
    switch (fehler) {
    case fehler::Schreibschutz:
        text = QStringLiteral(" Datei mit Schreibschutz ");
        break;
    case fehler::Dateiname:
        text = QStringLiteral(" Dateiname oder -nummer falsch");
        break;
    case fehler::DatentraegerVoll:
        text = QStringLiteral(" Der Datenträger ist voll ");
        break;
    case fehler::NichtBereit:
        text = QStringLiteral(" Das Laufwerk ist nicht bereit");
        break;
    case fehler::PfadNichtGefunden:
        text = QStringLiteral(" Der Pfad wurde nicht gefunden");
        break;
    case fehler::Drucker:
        text = QStringLiteral(" Druckerfehler ");
        break;
    case fehler::Speichern:
        text = QStringLiteral(" Fehler beim Speichern einer Datei ");
        break;
    case fehler::Laden:
        text = QStringLiteral(" Fehler beim Laden einer Datei ");
        break;
    default:
        return {};
    }
    // Every number with a text is positive: a blank, the sign position (a blank) and the digits.
    return QStringLiteral("  ") + QString::number(fehler) + text;
}

int fehlerNummerAusErrno(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return fehler::Schreibschutz;
    case ENOSPC:
    case EDQUOT:
        return fehler::DatentraegerVoll;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case EIO:
        return fehler::NichtBereit;
    case ENOENT:
    case ENOTDIR:
        return fehler::PfadNichtGefunden;
    case ENAMETOOLONG:
        return fehler::Dateiname;
    default:
        return fehler::Sonstiger;
    }
}

int fehlerNummerAus(const QFileDevice& datei) {
    if (datei.error() == QFileDevice::NoError) return fehler::Sonstiger;
    // Qt keeps the system error only as its text, which it builds with qt_error_string().
    static const int bekannte[] = {EACCES, EPERM,  EROFS, EISDIR, ENOSPC,  EDQUOT,      ENOMEDIUM,
                                   ENXIO,  ENODEV, EIO,   ENOENT, ENOTDIR, ENAMETOOLONG};
    const QString meldung = datei.errorString();
    for (const int err : bekannte) {
        const QString text = qt_error_string(err);
        if (!text.isEmpty() && meldung.contains(text)) return fehlerNummerAusErrno(err);
    }
    // A safe save refuses an existing file it may not replace before touching the disk, with a
    // message of its own that carries no system error text.
    if (const QFileInfo ziel(datei.fileName()); ziel.exists() && !ziel.isWritable())
        return fehler::Schreibschutz;
    switch (datei.error()) {
    case QFileDevice::ResourceError:
        return fehler::DatentraegerVoll;
    case QFileDevice::PermissionsError:
        return fehler::Schreibschutz;
    default:
        return fehler::Sonstiger;
    }
}

namespace {
constexpr long long NummerMax = 999'999'999'999'999LL;
}

long long nummerLesen(const QString& text) {
    long long wert = 0;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') break;
        wert = wert * 10 + (c - u'0');
        if (wert > NummerMax) return NummerMax;
    }
    return wert;
}
