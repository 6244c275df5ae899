#!/bin/sh
# Regenerates every picture, atlas and skeleton from assets/src/manifest.json, then the contact
# sheets in out/. Needs Debian's python3-cairo python3-pil python3-numpy fonts-quicksand.
set -e
here=$(dirname "$0")
/usr/bin/python3 "$here/build.py" "$@"
/usr/bin/python3 "$here/contact_sheet.py"
