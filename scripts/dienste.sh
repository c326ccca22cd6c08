#!/bin/sh
# Services the tests need: a running CUPS with a PDF printer queue.
command -v cupsd >/dev/null 2>&1 || exit 0
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    (cupsd || /usr/sbin/cupsd) >/dev/null 2>&1
    i=0
    while [ $i -lt 50 ] && ! lpstat -r 2>/dev/null | grep -q "is running"; do sleep 0.2; i=$((i+1)); done
fi
if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null \
        || lpadmin -p PDF -v cups-pdf:/ -E -m everywhere 2>/dev/null \
        || lpadmin -p PDF -v cups-pdf:/ -E 2>/dev/null || true
fi
# The queue turns the PDF that Qt sends into PostScript for cups-pdf. Poppler's and Ghostscript's
# converters lose the text of Qt's subset fonts (the pages then cannot be read back); cairo keeps it.
lpadmin -p PDF -o pdftops-renderer-default=pdftocairo >/dev/null 2>&1 || true
lpadmin -d PDF >/dev/null 2>&1 || true
exit 0
