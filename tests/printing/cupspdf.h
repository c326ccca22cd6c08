#pragma once

// Finding the PDF that cups-pdf wrote for one print job. Other jobs print into the same folders at
// the same time (another test under `ctest -j`, another developer, a person), so a job is known by
// a mark of its own in its document name, which cups-pdf puts into the file name; the newest file
// alone may be another job's.

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace cupspdf {

/// Where cups-pdf puts its files: the printing user's "PDF" folder, or its spool for anonymous jobs.
inline QStringList ausgabeordner() {
    return {QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf")};
}

/// A mark of digits only (it also serves as an invoice number) that no other job carries.
inline QString kennung() {
    return QString::number(
        QRandomGenerator::global()->bounded(Q_INT64_C(100000000000), Q_INT64_C(999999999999)));
}

/// The newest PDF below `orte` written since `seit` whose name carries `kennung`; "" when none.
inline QString suchen(const QString& kennung, const QDateTime& seit,
                      const QStringList& orte = ausgabeordner()) {
    QString gefunden;
    QDateTime zeit;
    for (const QString& ort : orte) {
        QDirIterator it(ort, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            if (!f.fileName().contains(kennung) || f.lastModified() < seit.addSecs(-2)) continue;
            if (gefunden.isEmpty() || f.lastModified() > zeit) {
                gefunden = f.filePath();
                zeit = f.lastModified();
            }
        }
    }
    return gefunden;
}

} // namespace cupspdf
