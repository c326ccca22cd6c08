#include "printing/ui/druckdaten_sammeln.h"

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "settings/ui/einstellungen.h"
#include "sheet/rechnen.h"
#include "sheet/ui/flexzellen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

Beleg belegAusHauptfenster(Programm& p) {
    Form1& f = p.fenster<Form1>();
    f.eingabeFestschreiben();
    Einstellungen& e = p.fenster<Einstellungen>();
    Beleg b;
    b.art = belegartAusTitel(f.Label4->text());
    for (std::size_t i = 0; i < b.kunde.size(); ++i)
        b.kunde[i] = f.Text4[i]->text();
    b.nummer = f.Text6->text();
    b.datum = f.Text7->text();
    b.bearbeiter = f.Text8->text();
    b.waehrung = f.waehrung;
    b.gebiet = p.gebiet();
    b.nettoPreise = e.Check4->isChecked();
    if (!b.istAngebot()) b.bezug = f.bezug;
    b.steuer = f.steuerangabe();
    zeilenUebernehmen(b, FlexZellen(*f.MSFlexGrid1));
    Summen s;
    s.gesamt = f.Text3[0]->text();
    s.netto = f.Text3[1]->text();
    s.bruttoRechn = f.Text3[2]->text();
    s.steuer = f.Text3[3]->text();
    s.betrag = f.Text5->text();
    b.summen = belegsummen(s, b.gebiet);
    return b;
}

Druckdaten druckdatenSammeln(Programm& p) {
    Einstellungen& e = p.fenster<Einstellungen>();
    Druckdaten d;
    d.beleg = belegAusHauptfenster(p);

    // The file keys come from the settings file; everything else is what the dialog shows now.
    Druckeinstellungen& s = d.einstellungen;
    s = druckeinstellungenLaden(e.myinifile, p.gebiet());
    s.combo3 = e.Combo3->currentText();
    s.rText = e.Text7->text();
    s.grafik = e.Check5->isChecked();
    s.links = e.links->text();
    s.oben = e.oben->text();
    for (std::size_t i = 0; i < s.firmentext.size(); ++i)
        s.firmentext[i] = e.Combo4[i]->currentText();
    s.netto = e.Check4->isChecked();
    s.regelung = e.Check2->isChecked();
    s.sondertext = e.Text3->text();
    s.steuerbegriff = e.Text2->text();
    s.iban = e.Text1[0]->text();
    s.bic = e.Text1[1]->text();
    s.inhaber = e.Text1[2]->text();
    s.ustidSichtbar = e.Check3[0]->isChecked();
    s.ustid = e.Text8[0]->text();
    s.ustidName = e.Label6[0]->text();
    s.steuerNrSichtbar = e.Check3[1]->isChecked();
    s.steuerNr = e.Text8[1]->text();
    s.steuerNrName = e.Label6[1]->text();
    s.zzAnzeigen = e.Check6->isChecked();
    s.szeile1 = e.Text4[1]->text();
    s.leistungsdatum = e.leistungsdatum->text();
    s.leistungsdatumDrucken = e.leistungsdatumDrucken->isChecked();
    s.girocode = e.giroCode->isChecked();
    s.firmenname = e.firmendaten().firma;
    return d;
}
