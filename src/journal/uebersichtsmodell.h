#pragma once

#include "amounts/gebiet.h"
#include "journal/jahresuebersicht.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <vector>

namespace journal {

/// The year overview as a table: one row per shown document, no per-cell objects, so a year of
/// 10,000 documents opens at once. Filtering and sorting rearrange a list of row indexes; the rows
/// themselves stay as loaded. Every cell answers its text for display and for screen readers.
class Uebersichtsmodell : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Spalte {
        Nummer,
        Datum,
        Kunde,
        Netto,
        Steuer,
        Brutto,
        Waehrung,
        Status,
        Bezug,
        Bezahlt,
        Offen,
        Faellig,
        TageUeberfaellig,
        Mahnstufe,
        Spaltenzahl
    };

    explicit Uebersichtsmodell(QObject* eltern = nullptr);

    /// Amounts and dates are shown in the conventions of `g`.
    void setGebiet(const Gebietsschema& g);
    const Gebietsschema& gebiet() const { return m_gebiet; }

    /// Replaces the overview; the filter and the sort order stay.
    void setUebersicht(Jahresuebersicht u);
    const Jahresuebersicht& uebersicht() const { return m_uebersicht; }

    /// The day "Tage überfällig" counts to (today unless set).
    void setStichtag(const QDate& tag);
    const QDate& stichtag() const { return m_stichtag; }

    void setFilter(const Uebersichtsfilter& f);
    const Uebersichtsfilter& filter() const { return m_filter; }

    /// Indexes into `uebersicht().zeilen` of the shown rows, in the order shown.
    const std::vector<int>& gezeigt() const { return m_gezeigt; }
    /// The document of a shown row; nullptr outside.
    const Uebersichtszeile* zeile(int reihe) const;
    /// The shown row of the document `nummer`; -1 when it is not shown.
    int reiheVon(const QString& nummer) const;

    /// Sums of the shown rows.
    Uebersichtssummen summen() const;
    /// The shown rows as CSV, in the order shown (see `uebersichtCsv`).
    QByteArray csv(bool mitBom) const;

    /// The cell's text as shown ("" for a missing amount or date).
    QString zellentext(const Uebersichtszeile& z, int spalte) const;

    int rowCount(const QModelIndex& eltern = {}) const override;
    int columnCount(const QModelIndex& eltern = {}) const override;
    QVariant data(const QModelIndex& index, int rolle = Qt::DisplayRole) const override;
    QVariant headerData(int abschnitt, Qt::Orientation richtung, int rolle = Qt::DisplayRole) const override;
    /// Numbers sort as numbers ("9" before "10"), dates as dates, amounts as amounts, names as in a
    /// German dictionary; rows without a value come first. Equal rows keep the number order.
    void sort(int spalte, Qt::SortOrder ordnung = Qt::AscendingOrder) override;

private:
    void ordnen();

    Jahresuebersicht m_uebersicht;
    Uebersichtsfilter m_filter;
    Gebietsschema m_gebiet;
    QDate m_stichtag = QDate::currentDate();
    std::vector<int> m_gezeigt;
    int m_sortSpalte = -1;
    Qt::SortOrder m_ordnung = Qt::AscendingOrder;
};

} // namespace journal
