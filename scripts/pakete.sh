#!/bin/sh
# Installs the named Debian packages that are not installed yet; does nothing when all are there.
fehlend=""
for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend="$fehlend $p"
done
[ -z "$fehlend" ] && exit 0
if [ "$(id -u)" != 0 ]; then
    echo "Es fehlen Pakete:$fehlend -- bitte als root ausführen." >&2
    exit 1
fi
echo "Installiere:$fehlend"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq && apt-get install -y -qq --no-install-recommends $fehlend
