#pragma once

#include "einvoice/ansicht.h"
#include "einvoice/leser.h"

#include <QDialog>
#include <functional>
#include <memory>

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;

/// The window "E-Rechnung ansehen": a received e-invoice as a readable page with the verdict of the
/// check, to print, to save as PDF and to save its attached documents from. A file dropped on the
/// window opens in it.
class ERechnungAnsehen : public QDialog {
    Q_OBJECT
public:
    explicit ERechnungAnsehen(QWidget* eltern = nullptr);
    ~ERechnungAnsehen() override;

    QLabel* Urteil;               ///< the verdict
    QTextBrowser* Ansicht;        ///< the page
    QListWidget* Anhaenge;        ///< "Anhänge"
    QPushButton* AnhangSpeichern; ///< "Anhang speichern"
    QPushButton* Drucken;         ///< "Drucken"
    QPushButton* AlsPdf;          ///< "Als PDF speichern"
    QPushButton* Schliessen;      ///< "Schließen"

    /// Reads, checks and shows `pfad`. A file that is no readable e-invoice is reported through
    /// `meldung` and leaves the window as it was; answers whether it was shown.
    bool oeffnen(const QString& pfad);

    const std::optional<ERechnung>& rechnung() const { return m_rechnung; }
    const ERechnungsansicht& ansicht() const { return m_ansicht; }
    QString datei() const { return m_datei; }

    /// Where a file is saved: title, suggested path, filter; empty when the user cancels. Tests
    /// replace the file dialog.
    std::function<QString(const QString&, const QString&, const QString&)> speicherortWaehlen;
    /// Shows a German message (title, text, whether it is a warning). Tests record it instead.
    std::function<void(const QString&, const QString&, bool)> meldung;

public slots:
    void Drucken_Click();
    void AlsPdf_Click();
    void AnhangSpeichern_Click();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void anhangWahlGeaendert();
    /// True, with a message, when `ziel` is the shown invoice's own file.
    bool istDieRechnung(const QString& ziel, const QString& titel);

    QString m_datei;
    std::optional<ERechnung> m_rechnung;
    ERechnungsansicht m_ansicht;
    std::unique_ptr<ERechnungsdokument> m_dokument;
};

/// The local .xml or .pdf file among dropped or dragged data; empty when there is none.
QString erechnungAusZiehdaten(const class QMimeData* daten);
/// Accepts a drag that carries such a file (a window's dragEnterEvent).
void erechnungZiehen(QDragEnterEvent* e);
/// The file of a drop that carries one, the drop then accepted; empty otherwise (a window's dropEvent).
QString erechnungFallenlassen(QDropEvent* e);
