#!/bin/sh
# Services the tests need: a running CUPS with the PDF printer queue "PDF" (cups-pdf) as the default
# printer. Whatever cannot be set up is said on stderr, with the tool's own words, and the script
# then ends with status 1: the tests that need it skip (or, when CI is set, fail) with their reason.
fehler=0
melden() {
    echo "dienste.sh: $*" >&2
    fehler=1
}
laeuft() { lpstat -r 2>/dev/null | grep -q "is running"; }

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
if [ ! -x "$cupsd" ] || ! command -v lpadmin >/dev/null 2>&1; then
    melden "CUPS ist nicht installiert (Pakete cups, cups-bsd, printer-driver-cups-pdf): keine Warteschlange \"PDF\"."
    exit 1
fi
if ! laeuft; then
    aus=$("$cupsd" 2>&1) || melden "cupsd startet nicht: $aus"
    i=0
    while [ $i -lt 50 ] && ! laeuft; do sleep 0.2; i=$((i + 1)); done
    if ! laeuft; then
        melden "CUPS läuft nicht: $(lpstat -r 2>&1)"
        exit 1
    fi
fi

if ! lpstat -p PDF >/dev/null 2>&1; then
    modell=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_noopt/ { print $1; exit }')
    if [ -z "$modell" ]; then
        melden "Warteschlange \"PDF\": CUPS kennt den Treiber von cups-pdf nicht (Paket printer-driver-cups-pdf)."
    elif ! aus=$(lpadmin -p PDF -v cups-pdf:/ -E -m "$modell" 2>&1); then
        melden "Warteschlange \"PDF\" lässt sich nicht einrichten: $aus"
    fi
fi
if lpstat -p PDF >/dev/null 2>&1; then
    # The queue turns the PDF that Qt sends into PostScript for cups-pdf. Poppler's and Ghostscript's
    # converters lose the text of Qt's subset fonts (the pages then cannot be read back); cairo keeps it.
    aus=$(lpadmin -p PDF -o pdftops-renderer-default=pdftocairo 2>&1) ||
        melden "Warteschlange \"PDF\": der Umwandler pdftocairo lässt sich nicht einstellen: $aus"
    aus=$(lpadmin -d PDF 2>&1) || melden "Warteschlange \"PDF\" lässt sich nicht zum Standarddrucker machen: $aus"
else
    melden "Es gibt keine Warteschlange \"PDF\": die Drucktests können nicht drucken."
fi
exit $fehler
