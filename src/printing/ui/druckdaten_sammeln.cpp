#include "printing/ui/druckdaten_sammeln.h"

#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/steuerelemente.h"
#include "settings/ui/einstellungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

GesammelteDruckdaten druckdaten_sammeln(Programm& p) {
    Form1& f = p.fenster<Form1>();
    f.eingabe_festschreiben();
    Einstellungen& e = p.fenster<Einstellungen>();
    GesammelteDruckdaten g;
    g.zellen = std::make_unique<FlexZellen>(*f.MSFlexGrid1);
    Druckdaten& d = g.daten;
    for (std::size_t i = 0; i < d.kunde.size(); ++i)
        d.kunde[i] = f.Text4[i]->text();
    d.nummer = f.Text6->text();
    d.datum = f.Text7->text();
    d.bearbeiter = f.Text8->text();
    d.titel = f.Label4->text();
    d.angebot = f.Check1[1]->isChecked();
    d.zellen = g.zellen.get();
    d.gesamt = f.Text3[0]->text();
    d.netto = f.Text3[1]->text();
    d.bruttoRechn = f.Text3[2]->text();
    d.steuer = f.Text3[3]->text();
    d.land = f.land;
    d.waehrung = f.waehrung;
    d.gebiet = p.gebiet();

    // The file keys come from the settings file; everything else is what the dialog shows now.
    Druckeinstellungen& s = d.einstellungen;
    s = druckeinstellungen_laden(e.myinifile, p.gebiet());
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
    return g;
}
