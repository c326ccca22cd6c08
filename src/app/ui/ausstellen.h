#pragma once

#include "journal/buchung.h"

#include <QString>
#include <vector>

class Programm;
struct Beleg;

/// The main window's question before an output of `beleg` leaves the program: the invoice is
/// issued into the Rechnungsbuch of today's year folder with `ausgaben` archived
/// (`journal::belegAusstellen`). A refusal is shown under `titel` and answers false: nothing may be
/// output. A warning of the journal is shown after a record.
bool ausgabeFreigeben(Programm& p, const Beleg& beleg, const std::vector<journal::Ausgabe>& ausgaben,
                      const QString& titel);
