#!/bin/sh
# The Debian package as a user gets it: built from the normal build (nothing is compiled again),
# checked by lintian, installed with dpkg, tried from the installed files (help, a printed invoice as
# PDF, the file types), then removed: the user's files stay. Needs root. Argument: the build folder.
# A kontorix package installed before is removed with it.
set -eu
bau=$(cd "${1:-build}" && pwd)
quelle=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$bau/CMakeCache.txt")
deb="$quelle/kontorix_${version}_amd64.deb"
arbeit=$(mktemp -d)
installiert=""
aufraeumen() {
    [ -n "$installiert" ] && dpkg -r kontorix >/dev/null 2>&1
    rm -rf "$arbeit"
}
trap aufraeumen EXIT
fehler() {
    echo "Pakettest: $*" >&2
    exit 1
}
gleich() { [ "$1" = "$2" ] || fehler "$3: erwartet \"$2\", erhalten \"$1\""; }

(cd "$bau" && cpack -G DEB >"$arbeit/cpack.log" 2>&1) || { cat "$arbeit/cpack.log"; fehler "cpack ist gescheitert"; }
[ -f "$deb" ] || fehler "$deb fehlt"
dpkg-deb --info "$deb"
abh=$(dpkg-deb --field "$deb" Depends)
for p in fonts-liberation libqt6widgets6 libqt6printsupport6 libqpdf29 libqrencode4; do
    echo "$abh" | grep -q "$p" || fehler "Depends nennt $p nicht: $abh"
done

# No error and no warning (a maintainer accepts the remaining notes of level "info").
lintian --fail-on error,warning --display-level ">=warning" "$deb" || fehler "lintian hat etwas gefunden"

# A user with a fresh home folder.
export HOME="$arbeit/home" LC_ALL=C.UTF-8 TZ=Europe/Berlin
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS XDG_CURRENT_DESKTOP QT_QPA_PLATFORM
daten="$HOME/.local/share/Kontorix"
dokumente="$HOME/Dokumente"
mkdir -p "$daten" "$dokumente"
printf '[Briefkopf]\r\nFirmenname=Malerei Muster\r\n' >"$daten/kontorix.ini"
# An invoice of two rates, Windows-1252 as the program writes it.
printf ';4711;29,99;B\344ckerei Korn;Frau Korn;Markt 1;12345 Musterstadt;K-1;16.12.2026;\r\n;1;Farbe;2,00;10,00;19,00;3,193;20,00;EUR\r\n;2;Kaffee;1,00;9,99;7,00;0,654;9,99;EUR\r\n' \
    >"$dokumente/4711.rcn"

# A test installation need not survive a power cut: no fsync in dpkg and the MIME database update.
export PKGSYSTEM_ENABLE_FSYNC=0
dpkg --force-unsafe-io -i "$deb" >"$arbeit/dpkg.log" 2>&1 || { cat "$arbeit/dpkg.log"; fehler "dpkg -i ist gescheitert"; }
installiert=ja
gleich "$(command -v kontorix)" /usr/bin/kontorix "Programm"

kontorix --help >"$arbeit/hilfe" || fehler "kontorix --help endet mit $?"
grep -q -- "--pdf" "$arbeit/hilfe" || fehler "kontorix --help nennt --pdf nicht"
# Every option of the usage is in the manual page (read from the package: some systems leave
# manual pages out when installing).
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/kontorix.1.gz | gzip -dc | sed 's/\\-/-/g' \
    >"$arbeit/handbuch"
for angabe in $(grep -oE -- '(^|[^A-Za-z0-9-])--?[a-z][a-z-]*' "$arbeit/hilfe" | sed 's/^[^-]*//' | sort -u); do
    grep -qE -- "(^|[^a-z-])$angabe([^a-z-]|\$)" "$arbeit/handbuch" || fehler "Handbuchseite ohne $angabe"
done

# A printed invoice from the installed program, with the letterhead of the user's data folder.
kontorix --pdf "$dokumente/4711.rcn" >"$arbeit/pdf.log" 2>&1 || { cat "$arbeit/pdf.log"; fehler "kontorix --pdf"; }
pdftotext -layout "$dokumente/4711.pdf" "$arbeit/4711.txt"
for text in "Malerei Muster" "Bäckerei Korn" "Kaffee" "29,99"; do
    grep -q "$text" "$arbeit/4711.txt" || fehler "Im PDF fehlt \"$text\""
done
# A command line run is no first start, and an installed program writes nothing beside itself.
[ ! -e "$daten/.hinweis-datenordner" ] || fehler "Hinweis zum ersten Start bei einem Befehl vermerkt"
for d in /usr/bin/kontorix.ini /usr/bin/test.tmp /usr/bin/2026 /usr/bin/Adressen.dat; do
    [ ! -e "$d" ] || fehler "$d angelegt"
done

# File types: Kontorix opens its documents and e-invoices, and nothing else of XML and PDF.
for typ in application/x-kontorix-rechnung application/x-kontorix-angebot application/x-erechnung+xml \
    application/x-zugferd-pdf; do
    gleich "$(xdg-mime query default "$typ")" kontorix.desktop "Programm für $typ"
done
for typ in application/xml application/pdf text/plain; do
    [ "$(xdg-mime query default "$typ")" != kontorix.desktop ] || fehler "Kontorix hat $typ übernommen"
done
typ() { gio info -a standard::content-type "$1" | sed -n 's/.*standard::content-type: //p'; }
cii='<?xml version="1.0"?>\n<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100">\n</rsm:CrossIndustryInvoice>\n'
printf "$cii" >"$arbeit/rechnung"
printf "$cii" >"$arbeit/RE-17-xrechnung.xml"
printf '<?xml version="1.0"?>\n<brief/>\n' >"$arbeit/brief.xml"
printf '%%PDF-1.4\n' >"$arbeit/brief.pdf"
printf '%%PDF-1.4\n' >"$arbeit/4711-zugferd.pdf"
cp "$dokumente/4711.rcn" "$arbeit/4711.ang"
gleich "$(typ "$dokumente/4711.rcn")" application/x-kontorix-rechnung "Typ einer Rechnung"
gleich "$(typ "$arbeit/4711.ang")" application/x-kontorix-angebot "Typ eines Angebots"
gleich "$(typ "$arbeit/rechnung")" application/x-erechnung+xml "Typ einer CII-Rechnung ohne Endung"
gleich "$(typ "$arbeit/RE-17-xrechnung.xml")" application/x-erechnung+xml "Typ einer XRechnung"
gleich "$(typ "$arbeit/4711-zugferd.pdf")" application/x-zugferd-pdf "Typ einer ZUGFeRD-PDF"
gleich "$(typ "$arbeit/brief.xml")" application/xml "Typ eines XML-Briefs"
gleich "$(typ "$arbeit/brief.pdf")" application/pdf "Typ einer PDF-Datei"
desktop-file-validate /usr/share/applications/kontorix.desktop
appstreamcli validate --no-net /usr/share/metainfo/de.kontorix.kontorix.metainfo.xml >"$arbeit/appstream.log" \
    || { cat "$arbeit/appstream.log"; fehler "AppStream-Daten ungültig"; }
for groesse in 16x16 32x32 48x48 64x64 128x128 256x256 scalable; do
    ls /usr/share/icons/hicolor/$groesse/apps/kontorix.* >/dev/null || fehler "Symbol $groesse fehlt"
done

# Removing (and purging) the package leaves every file of the user as it was.
vorher=$(cd "$HOME" && find . -type f -exec sha256sum {} + | sort)
dpkg --force-unsafe-io -r kontorix >"$arbeit/dpkg.log" 2>&1 || { cat "$arbeit/dpkg.log"; fehler "dpkg -r ist gescheitert"; }
dpkg --force-unsafe-io -P kontorix >"$arbeit/dpkg.log" 2>&1 || { cat "$arbeit/dpkg.log"; fehler "dpkg -P ist gescheitert"; }
installiert=""
[ ! -e /usr/bin/kontorix ] || fehler "/usr/bin/kontorix nach dpkg -r noch da"
[ ! -e /usr/share/mime/packages/kontorix.xml ] || fehler "Dateitypen nach dpkg -r noch da"
gleich "$(xdg-mime query default application/x-kontorix-rechnung)" "" "Programm für Rechnungen nach dpkg -r"
gleich "$(cd "$HOME" && find . -type f -exec sha256sum {} + | sort)" "$vorher" "Dateien des Benutzers nach dpkg -r"
echo "Pakettest: $(basename "$deb") gebaut, geprüft, installiert, ausprobiert und entfernt."
