#!/bin/sh
# Checks that the folders of the logic library (every folder below src/ except the "ui" folders and
# the program's main()) include each other without a cycle, so that each can be read, built and
# tested on top of the ones below it. Prints the folders of a cycle and fails when there is one.
set -eu
cd "$(dirname "$0")/../src"

ordner() {
    case "$1" in
        */ui/*) echo "" ;;            # windows are checked apart from the logic
        app/main.cpp) echo "" ;;      # the program itself sits above everything
        */*) echo "${1%%/*}" ;;
        *) echo "" ;;
    esac
}

kanten=$(mktemp)
trap 'rm -f "$kanten"' EXIT
grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' --include='*.h' --include='*.cpp' . |
    sed -E 's#^\./([^:]*):[[:space:]]*\#[[:space:]]*include[[:space:]]+"([^"]*)".*#\1 \2#' |
    while read -r datei ziel; do
        [ -f "$ziel" ] || continue
        von=$(ordner "$datei")
        nach=$(ordner "$ziel")
        [ -n "$von" ] && [ -n "$nach" ] && [ "$von" != "$nach" ] && echo "$von $nach $datei $ziel"
    done | sort -u >"$kanten"

if ! cut -d' ' -f1,2 "$kanten" | sort -u | tsort >/dev/null 2>"$kanten.fehler"; then
    echo "Die Ordner unter src/ binden sich gegenseitig ein:" >&2
    grep -v '^tsort: -: input contains a loop:' "$kanten.fehler" | sed 's/^tsort: /  /' >&2
    echo "Einbindungen zwischen diesen Ordnern:" >&2
    ordner_im_kreis=$(grep -v 'input contains a loop' "$kanten.fehler" | sed 's/^tsort: //' | sort -u)
    while read -r von nach datei ziel; do
        case " $(echo $ordner_im_kreis) " in *" $von "*) ;; *) continue ;; esac
        case " $(echo $ordner_im_kreis) " in *" $nach "*) echo "  $datei -> $ziel" >&2 ;; esac
    done <"$kanten"
    rm -f "$kanten.fehler"
    exit 1
fi
rm -f "$kanten.fehler"
echo "Keine Einbindung im Kreis zwischen $(cut -d' ' -f1,2 "$kanten" | tr ' ' '\n' | sort -u | wc -l) Ordnern."
