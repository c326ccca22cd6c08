#pragma once

#include "printing/briefkopf.h"
#include "printing/druck.h"

#include <QImage>
#include <QWidget>
#include <array>

class Programm;
class Drucker;
class QLabel;
class QLineEdit;
class QPushButton;

/// The preview window: a white page picture with a shadow and "Schließen". It also holds the
/// company's letterhead texts (hidden fields `Text2` … `Text5`, `Absender`), the composed letterhead
/// and the logo holder `Picture1`, which the print job and the settings preview both use.
class vorschau : public QWidget {
    Q_OBJECT
public:
    explicit vorschau(Programm& programm);

    // Letterhead holders.
    QLineEdit* Text2;    ///< company name
    QLineEdit* Text3;    ///< second line
    QLineEdit* Text4;    ///< address line
    QLineEdit* Text5;    ///< contact line
    QLineEdit* Absender; ///< sender line
    /// Logo holder: borderless, the size of its picture with the height cut to 1485 twips.
    QLabel* Picture1;
    /// The page picture.
    QLabel* Picture2;
    QPushButton* Command1;

    /// The composed letterhead (last `briefkopf_setzen`).
    Briefkopf briefkopf;

    Briefkopftexte briefkopftexte() const;
    void setBriefkopftexte(const Briefkopftexte& t);
    /// Loads the five texts from section "Briefkopf" of the settings file into the holders.
    void briefkopfLaden(const QString& myinifile);
    /// Composes the letterhead from the held texts, the shift fields `Combo4(0..3)` and the stored
    /// "Schriftart" and "Große" of `myinifile`.
    void briefkopf_setzen(const std::array<QString, 4>& combo4, const QString& myinifile);

    /// Puts a picture into the logo holder (a null image leaves it 1 × 1 twips).
    void logoSetzen(const QImage& bild);
    /// The picture the logo holder shows (null when none was loaded).
    QImage logo() const;

    /// Copies the composed letterhead, the sender text and the logo into print data.
    void holderEinsetzen(Druckdaten& d) const;

    /// Empties the page picture.
    void seiteLeeren();
    /// Draws the page for `d` (letterhead parts are taken from this window's holders). Shows
    /// "Kein Drucker verfügbar - Druckfehler" when "Drucker" is empty, "Druckfehler …" on a failure.
    void Druckvorschau(Druckdaten d);
    /// The page picture as drawn (tests); an empty page before the first.
    const QImage& seitenbild() {
        if (m_seite.isNull()) seiteLeeren();
        return m_seite;
    }

    /// The printer list the preview selects and measures with (the program-wide one by default).
    void setDrucker(Drucker& d) { m_drucker = &d; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Programm& p;
    Drucker* m_drucker;
    QImage m_seite;
    bool m_platziert = false; ///< centred on the screen at the first showing
};
