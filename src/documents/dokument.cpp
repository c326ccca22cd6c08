#include "documents/dokument.h"

#include "base/ansi.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/felder.h"
#include "documents/nummern.h"
#include "sheet/rechnen.h"

#include <algorithm>
#include <vector>

namespace {
const QString Trenner = QStringLiteral(";");

// nachAnsi converts character by character; a text that holds only ASCII and Latin-1 letters, as
// nearly every document does, has the same bytes as its Latin-1 form, which Qt converts in bulk.
QByteArray alsAnsi(const QString& text) {
    // "€" (U+20AC) is above 0xFF, so any text holding it takes the nachAnsi path.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF)) return nachAnsi(text);
    }
    return text.toLatin1();
}
} // namespace

// Each ";" becomes ",", so a text cannot split into extra fields.
QString ohneFeldtrenner(QString text) {
    return text.replace(QLatin1Char(';'), QLatin1Char(','));
}

namespace {
bool steuerOderTrenner(QChar c) {
    const char16_t u = c.unicode();
    // Tab is kept; every other C0 control, DEL and the separator make a field need cleaning.
    return u == u';' || (u < 0x20 && u != u'\t') || u == 0x7F;
}

/// Appends the field as the file stores it; most fields need no change and are appended as they are.
void feldAnhaengen(QString& text, const QString& feld) {
    if (std::any_of(feld.cbegin(), feld.cend(), steuerOderTrenner))
        text += dokumentfeld(feld);
    else
        text += feld;
}

/// Whether a text may hold a character Windows-1252 cannot hold: only then is it looked at closely.
bool vielleichtFremd(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x80 && (u < 0xA0 || u > 0xFF);
    });
}

QString zeichenSatz(const QString& wo, const QString& zeichen) {
    return wo + QStringLiteral(" enthält das Zeichen „") + zeichen +
           QStringLiteral("“, das die Rechnungsdatei nicht speichern kann (möglich sind die Zeichen des "
                          "westeuropäischen Zeichensatzes Windows-1252, auch Umlaute und €).");
}
} // namespace

// ohneSteuerzeichen runs first, then each ";" becomes ",".
QString dokumentfeld(const QString& text) {
    return ohneFeldtrenner(ohneSteuerzeichen(text));
}

QString infozeile(const Dokumentkopf& k) {
    const QString* felder[] = {&k.nummer,   &k.betrag,   &k.kunde[0], &k.kunde[1], &k.kunde[2],
                               &k.kunde[3], &k.kunde[4], &k.datum,    &k.kunde[5]};
    QString zeile;
    for (const QString* feld : felder) {
        zeile += Trenner;
        feldAnhaengen(zeile, *feld);
    }
    return zeile;
}

QByteArray dokumentInhalt(const QString& infozeile, const Zellen& z) {
    return dokumentInhalt(infozeile, z, std::nullopt);
}

QByteArray dokumentInhalt(const QString& infozeile, const Zellen& z, const std::optional<Rechnungsbezug>& bezug,
                          const Steuerangabe& steuer) {
    // The info line comes ready-made, its ";" are its separators: only what would break the line.
    QString text = ohneSteuerzeichen(infozeile);
    text += QLatin1String("\r\n");
    // Row 0 is the header and is not written; rows with an empty description are skipped, and each
    // written row has exactly eight separators, one before each field.
    for (int r = 1; r < z.zeilen(); ++r) {
        if (z.text(r, spalte::Bezeichnung).isEmpty()) continue;
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c) {
            text += QLatin1Char(';');
            feldAnhaengen(text, z.text(r, c));
        }
        text += QLatin1String("\r\n");
    }
    // Reference line before the tax case: schlusszeilenLesen and belegWieGespeichert expect this
    // order.
    if (bezug) text += ohneSteuerzeichen(bezugszeile(*bezug)) + QLatin1String("\r\n");
    if (!steuer.normal()) text += steuerfallzeile(steuer) + QLatin1String("\r\n");
    return alsAnsi(text);
}

QString dokumentZeichenFehler(const QString& info, const Zellen& z) {
    // The info line is split only when it may hold a foreign character; field k counts from 1
    // after the first ";" and is named from the list, a field beyond the ninth by its number.
    if (vielleichtFremd(info)) {
        static const char* const namen[] = {"Rechn.-Nr.", "Rechnungsbetrag", "Firmenname",
                                            "Inhaber",    "Strasse + Nr.",   "PLZ + Ort",
                                            "Kund.-Nr",   "Rechn.-Datum",    "Optional"};
        const QStringList felder = info.split(Trenner);
        for (qsizetype k = 1; k < felder.size(); ++k)
            if (const QString zeichen = fremdzeichen(felder[k]); !zeichen.isEmpty())
                return zeichenSatz(QStringLiteral("Das Feld „%1“")
                                       .arg(k <= 9 ? QString::fromUtf8(namen[k - 1]) : QString::number(k)),
                                   zeichen);
        // Reached for a character found in no field after the first ";".
        if (const QString zeichen = fremdzeichen(info); !zeichen.isEmpty())
            return zeichenSatz(QStringLiteral("Die erste Zeile"), zeichen);
    }
    // Only rows that saving writes are checked; the first foreign character found is reported with
    // its column's header text and grid row.
    for (int r = 1; r < z.zeilen(); ++r) {
        if (z.text(r, spalte::Bezeichnung).isEmpty()) continue;
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c) {
            const QString& text = z.text(r, c);
            if (!vielleichtFremd(text)) continue;
            if (const QString zeichen = fremdzeichen(text); !zeichen.isEmpty())
                return zeichenSatz(QStringLiteral("Die Zelle „%1“ in Zeile %2")
                                       .arg(kopfzeile()[static_cast<std::size_t>(c)])
                                       .arg(r),
                                   zeichen);
        }
    }
    return {};
}

QString fremdzeichenMeldung(const QString& zeichen) {
    return QStringLiteral("Das Zeichen „") + zeichen +
           QStringLiteral("“ kann die Rechnungsdatei nicht speichern; es wurde nicht übernommen. Möglich "
                          "sind die Zeichen des westeuropäischen Zeichensatzes Windows-1252, auch Umlaute "
                          "und €.");
}

// Rows without a description are ignored, as saving drops them.
bool hatBepreistePosition(const Zellen& z) {
    for (int r = 1; r < z.zeilen(); ++r)
        if (!z.text(r, spalte::Bezeichnung).isEmpty() && istBepreist(z.text(r, spalte::Einzelpreis)))
            return true;
    return false;
}

QString ohnePreisFrage(const QString& nummer) {
    return QStringLiteral("Die Rechnung %1 enthält keine Position mit Preis.\n\nSoll sie trotzdem "
                          "gespeichert werden? Sie erhält damit die Rechnungsnummer %1.")
        .arg(nummer);
}

Speicherergebnis dokumentSpeichern(const QString& dateiname, const Dokumentkopf& kopf, const Zellen& z) {
    return dokumentSpeichern(dateiname, infozeile(kopf), z);
}

Speicherergebnis dokumentSpeichern(const QString& dateiname, const QString& info, const Zellen& z) {
    return dokumentSpeichern(dateiname, info, z, std::nullopt);
}

Speicherergebnis dokumentSpeichern(const QString& dateiname, const QString& info, const Zellen& z,
                                   const std::optional<Rechnungsbezug>& bezug, const Steuerangabe& steuer) {
    // The checks run in this order and nothing is written on any refusal; an invalid reference
    // number comes back as a save error with the generic save number.
    if (bezug && !nummerPruefen(bezug->nummer).isEmpty()) return {Speicherstatus::Fehler, fehler::Speichern, {}};
    // An empty grid gives OhneZeilen, which speicherMeldung answers with no message at all.
    if (z.zeilen() <= 0) return {Speicherstatus::OhneZeilen, 0, {}};
    if (dateiname.isEmpty()) return {Speicherstatus::OhneName, 0, {}};
    // Written as "?", the text would come back changed, and no one would be told.
    if (QString text = dokumentZeichenFehler(info, z); !text.isEmpty())
        return {Speicherstatus::Zeichen, 0, std::move(text)};
    const int n = dateiSpeichern(dateiname, dokumentInhalt(info, z, bezug, steuer));
    if (n != 0) return {Speicherstatus::Fehler, n, {}};
    return {Speicherstatus::Gespeichert, 0, {}};
}

std::optional<Meldungstext> speicherMeldung(const Speicherergebnis& e, const QString& dateiname) {
    const QString titel = QStringLiteral("Rechnung speichern");
    switch (e.status) {
    case Speicherstatus::OhneZeilen:
        return std::nullopt;
    case Speicherstatus::OhneName:
        // This message alone comes with an empty title.
        return Meldungstext{
            QStringLiteral("Es wurde keine Rechnungsnummer vergeben. Ohne Rechnungsnummer kann ich "
                           "nicht speichern"),
            QString()};
    case Speicherstatus::Fehler:
        return Meldungstext{
            QStringLiteral("Rechnung konnte nicht gespeichert werden ! ") + fehler_code(e.fehler), titel};
    case Speicherstatus::Zeichen:
        return Meldungstext{QStringLiteral("Rechnung konnte nicht gespeichert werden ! ") + e.text, titel};
    case Speicherstatus::Gespeichert:
        break;
    }
    return Meldungstext{
        QStringLiteral("Rechnung unter ") + dateiname + QStringLiteral(" erfolgreich gespeichert."), titel};
}

// Built once on first use; dokumentLaden writes it into row 0 and dokumentZeichenFehler names
// cells by it.
const std::array<QString, spalte::Anzahl_Spalten>& kopfzeile() {
    static const std::array<QString, spalte::Anzahl_Spalten> kopf = {
        QStringLiteral("Pos."),   QStringLiteral("Bezeichnung"),
        QStringLiteral("Anzahl"), QStringLiteral("Einzelpreis"),
        QStringLiteral("MWST"),   QStringLiteral("St"),
        QStringLiteral("Gesamt"), QStringLiteral("W")};
    return kopf;
}

namespace {
/// The closing lines from `erste` on, when they are all there is: "#Bezug …", "#Steuerfall …" or
/// both in this order. Fills `e` only when every line is one of them.
bool schlusszeilenLesen(QByteArrayView erste, ZeilenLeser& leser, Ladeergebnis& e) {
    std::vector<QString> zeilen{ausAnsi(QByteArray::fromRawData(erste.data(), erste.size()))};
    QByteArrayView weitere;
    while (leser.naechste(weitere)) {
        // A third line means these are not the closing lines; the lines read so far are consumed
        // either way.
        if (zeilen.size() == 2) return false;
        zeilen.push_back(ausAnsi(QByteArray::fromRawData(weitere.data(), weitere.size())));
    }
    std::optional<Rechnungsbezug> bezug;
    std::optional<Steuerangabe> steuer;
    // With two lines the reference must come first and the tax case second; with one, either will
    // do, the reference tried first.
    if (zeilen.size() == 2) {
        bezug = bezugszeileLesen(zeilen[0]);
        steuer = steuerfallzeileLesen(zeilen[1]);
        if (!bezug || !steuer) return false;
    } else {
        bezug = bezugszeileLesen(zeilen[0]);
        if (!bezug) steuer = steuerfallzeileLesen(zeilen[0]);
        if (!bezug && !steuer) return false;
    }
    // Reached only on success, so a failed attempt leaves `e` untouched.
    e.bezug = std::move(bezug);
    if (steuer) e.steuer = *steuer;
    return true;
}
} // namespace

void infozeileLesen(QStringView zeile, const Felder& f, Ladeergebnis& e) {
    // Fields in order until the first one that is missing.
    const int n = zeile.isEmpty() ? 7 : static_cast<int>(std::min<qsizetype>(f.trenner(), 7));
    if (n >= 1) e.nummer = f.feld(1);
    if (n >= 2) e.betrag = f.feld(2);
    for (int k = 3; k <= n; ++k)
        e.kunde[static_cast<std::size_t>(k - 3)] = f.feld(k);
    // The date needs exactly eight or nine separators and the optional customer line exactly nine:
    // ";17;12,50;A;B;C;D;E;01.12.2026" has eight, so the date is read and kunde[5] stays as it
    // was; ten separators give neither.
    if (f.trenner() == 8 || f.trenner() == 9) e.datum = f.feld(8);
    if (f.trenner() == 9) e.kunde[5] = f.feld(9);
}

Ladeergebnis dokumentLaden(const QString& datei, Zellen& z, const std::function<void(int)>& zeilenSetzen) {
    const Gelesen g = dateiLesen(datei);
    return dokumentLaden(g.bytes, g.geoeffnet, z, zeilenSetzen);
}

Ladeergebnis dokumentLaden(const QByteArray& bytes, bool geoeffnet, Zellen& z,
                           const std::function<void(int)>& zeilenSetzen) {
    Ladeergebnis e;

    const int vorher = z.zeilen();
    // Every non-empty cell is cleared and row 0 gets the header again, even when the file cannot
    // be read.
    for (int r = 0; r < vorher; ++r)
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
            if (!z.text(r, c).isEmpty()) z.setText(r, c, QString());
    if (vorher > 0)
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
            z.setText(0, c, kopfzeile()[static_cast<std::size_t>(c)]);

    // An unopened file leaves the cleared grid and a default result.
    if (!geoeffnet) return e;

    // Two passes over the bytes: the first finds where reading stops and how many rows that needs,
    // so the grid grows once; the second converts one line at a time and writes its cells.
    int benoetigt = vorher;
    int zaehler = 0;
    bool kurz = false;
    {
        ZeilenLeser leser(bytes);
        QByteArrayView zeile;
        while (leser.naechste(zeile)) {
            const qsizetype trenner = zeile.count(';');
            // The info line needs seven separators, a row eight; an empty line counts as complete.
            // The first line short of that ends this pass.
            if (!zeile.isEmpty() && trenner < (zaehler == 0 ? 7 : spalte::Anzahl_Spalten)) {
                // The last lines of a Stornorechnung or Rechnungskorrektur name its kind and
                // reference, of a document with a tax case that case; they need no row.
                if (zaehler > 0 && trenner == 0 && schlusszeilenLesen(zeile, leser, e)) break;
                // A short line still gets a row for its partial fields: index + 2 reaches one row
                // past it, so a short line at index 5 asks for 7 rows.
                benoetigt = std::max(benoetigt, zaehler + 2);
                kurz = true;
                break;
            }
            benoetigt = std::max(benoetigt, zaehler + 2);
            ++zaehler;
        }
    }
    // The grid only grows, and only through the callback; lines beyond the grid are read but not
    // written.
    if (benoetigt > vorher && zeilenSetzen) zeilenSetzen(benoetigt);
    const int vorhanden = z.zeilen();

    ZeilenLeser leser(bytes);
    QByteArrayView roh;
    // A text equal to the one above shares its copy: rates, quantities and the currency repeat down
    // a long document, and each copy of its own would cost a heap block per cell.
    std::array<QString, spalte::Anzahl_Spalten> oben;
    // Reads zaehler + 1 lines: the complete ones plus the line that ended the first pass, whose
    // present fields are still written; a closing line holds no ";" and writes nothing.
    for (int c = 0; c <= zaehler && leser.naechste(roh); ++c) {
        const QString zeile = ausAnsi(QByteArray::fromRawData(roh.data(), roh.size()));
        const Felder f(zeile);
        if (c == 0) {
            infozeileLesen(zeile, f, e);
            continue;
        }
        // An empty line writes eight fields, any other as many as it has separators, up to eight;
        // extra fields are dropped.
        const int n = zeile.isEmpty()
                          ? spalte::Anzahl_Spalten
                          : static_cast<int>(std::min<qsizetype>(f.trenner(), spalte::Anzahl_Spalten));
        if (c < vorhanden)
            for (int k = 1; k <= n; ++k) {
                QString& text = oben[static_cast<std::size_t>(k - 1)];
                const QStringView feld = f.ansicht(k);
                if (feld != text) text = feld.toString();
                z.setText(c, k - 1, text);
            }
        // Row 1 sets the currency only when it has all eight fields; an empty W gives EUR.
        if (c == 1 && n == spalte::Anzahl_Spalten) {
            const QString w = f.feld(spalte::Anzahl_Spalten);
            e.waehrung = w.isEmpty() ? QStringLiteral("EUR") : w;
        }
    }

    // The count of complete lines, the info line included; vollstaendig is false when a short line
    // stopped reading.
    e.zeile = zaehler;
    e.vollstaendig = !kurz;
    return e;
}

bool dokumentzeichen(QByteArrayView bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Tab, LF and CR are the only control bytes let through; DEL is refused too, bytes from
        // 0x80 up pass.
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return false;
    }
    return true;
}

QString dokumentPruefen(const Gelesen& datei) {
    // A path that is no regular file is refused first; a file that could not be opened gets no
    // reason here.
    if (datei.keineDatei) return QStringLiteral("Sie ist keine gewöhnliche Datei.");
    if (!datei.geoeffnet) return {};
    if (!datei.vollstaendig) return QStringLiteral("Sie ist zu groß für eine Rechnung.");
    if (!dokumentzeichen(datei.bytes))
        return QStringLiteral("Sie enthält Zeichen, die in keiner Rechnung vorkommen; sie ist keine Rechnung "
                              "dieses Programms oder beschädigt.");
    // A last line without LF counts too: "a\nb" has two lines.
    const qsizetype zeilen =
        datei.bytes.count('\n') + (!datei.bytes.isEmpty() && !datei.bytes.endsWith('\n') ? 1 : 0);
    if (zeilen > MaxDokumentzeilen)
        return QStringLiteral("Sie hat mehr als 100.000 Zeilen; das ist keine Rechnung dieses Programms.");
    return {};
}

std::array<std::optional<QString>, 8> infoVorschau(const QString& datei) {
    std::array<std::optional<QString>, 8> felder;
    // An info line is short; a first line longer than this is cut rather than read whole.
    const QByteArray anfang = dateiLesen(datei, 64 * 1024).bytes;
    if (anfang.isEmpty()) return felder;
    const qsizetype lf = anfang.indexOf('\n');
    // Only the first line, its LF included, is checked and converted.
    const QByteArray erste = lf < 0 ? anfang : anfang.left(lf + 1);
    // A foreign file shows nothing rather than its bytes.
    if (!dokumentzeichen(erste)) return felder;
    const QStringList zeilen = zeilenAusAnsi(erste);
    if (zeilen.isEmpty()) return felder;
    const Felder teile(zeilen.first());
    // Fields 1 to 7 fill in order until one is missing, the rest stay unset; the date needs eight
    // or nine separators as in infozeileLesen, and the optional customer line is not previewed.
    for (int k = 1; k <= 7; ++k) {
        if (!teile.hat(k)) return felder;
        felder[static_cast<std::size_t>(k - 1)] = teile.feld(k);
    }
    if (teile.trenner() == 8 || teile.trenner() == 9) felder[7] = teile.feld(8);
    return felder;
}
