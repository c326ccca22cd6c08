#pragma once

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "documents/ui/form1_dokumente.h"
#include "settings/ini.h"
#include "settings/ui/einstellungen.h"
#include "sheet/ui/flexgrid.h"
#include "testdateien.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

/// A started main window over a fresh program folder (date 16.12.2026, German locale unless
/// given), optionally with a settings file.
struct Hauptfenster {
    QTemporaryDir dir;
    std::unique_ptr<Programm> p;
    Form1* f = nullptr;

    explicit Hauptfenster(const QByteArray& ini = {},
                          const std::function<void(const QString&)>& vorStart = {},
                          const Gebietsschema& gebiet = Gebietsschema::deutschland()) {
        if (!ini.isNull()) {
            QFile datei(iniPfadFuer(dir.path(), QStringLiteral("kontorix")));
            if (datei.open(QIODevice::WriteOnly)) datei.write("[Einstellungen]\r\n" + ini);
        }
        if (vorStart) vorStart(dir.path());
        p = std::make_unique<Programm>(dir.path(), gebiet, QDate(2026, 12, 16));
        f = &p->fenster<Form1>();
        f->bildschirmVorgabe = QSize(1024, 768);
        f->setWindowState(Qt::WindowNoState);
        f->show();
    }
    FlexGrid& g() const { return *f->MSFlexGrid1; }
    QString jahr() const { return dir.path() + QStringLiteral("/2026"); }
    QString ini() const { return p->fenster<Einstellungen>().myinifile; }
    QString zaehler() const {
        return ini_lesen(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), ini());
    }
    /// Writes one grid row as the program does (no cell events), growing the grid when needed.
    void zeile(int r, const QStringList& texte) const {
        if (g().Rows() <= r) g().setRows(r + 1);
        for (int c = 0; c < texte.size(); ++c)
            g().setTextMatrix(r, c, texte[c]);
    }
    QStringList zeileLesen(int r) const {
        QStringList t;
        for (int c = 0; c < 8; ++c)
            t << g().TextMatrix(r, c);
        return t;
    }
    void kunde(const QStringList& felder) const {
        for (int i = 0; i < 6; ++i)
            f->Text4[static_cast<std::size_t>(i)]->setText(felder.value(i));
    }
    QStringList kundeLesen() const {
        QStringList t;
        for (auto* feld : f->Text4)
            t << feld->text();
        return t;
    }
    QStringList meldungstexte() const {
        QStringList t;
        for (const auto& m : p->meldungen())
            t << m.text;
        return t;
    }
};

using testdateien::lesen;
using testdateien::schreiben;

/// Every path below `ordner`, for checking that nothing was written anywhere.
inline QStringList alleDateien(const QString& ordner) {
    QStringList liste;
    const QDir d(ordner);
    for (const QFileInfo& i :
         d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        liste << i.filePath();
        if (i.isDir()) liste << alleDateien(i.filePath());
    }
    return liste;
}
