#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a temporary root with dpkg -x
# and checks what a desktop needs of it: the file layout, the computed dependencies, the
# desktop entry and the software-centre metadata (with their validators), the manual page,
# and that the unpacked command-line program runs and finds the installed sample.
# Usage: check_package.sh BUILD-DIR
set -euo pipefail

build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb="$(ls "$work"/out/quor_*_*.deb 2>/dev/null | head -1 || true)"
[ -n "$deb" ] || fail "no quor_<version>_<arch>.deb was written"
arch="$(dpkg --print-architecture)"
[[ "$(basename "$deb")" =~ ^quor_[0-9][0-9.]*_${arch}\.deb$ ]] || fail "unexpected name $(basename "$deb")"

# Dependencies: the shared libraries come from dpkg-shlibdeps, the rest is named.
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libqt6svg6 libtesseract5 libheif1 libc6 \
              qt6-wayland qt6-qpa-plugins fonts-noto-cjk tesseract-ocr-chi-sim; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
grep -q "fcitx5-frontend-qt6" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks fcitx5-frontend-qt6"

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/quor usr/bin/quor-cli usr/lib/quor/quor-cli-full \
            usr/lib/quor/quor-recognizer.so usr/lib/quor/quor-heif.so \
            usr/share/quor/FieldGuide.pdf usr/share/quor/FieldGuide.examples.json \
            usr/share/quor/Quor.svg \
            usr/share/applications/quor.desktop \
            usr/share/metainfo/app.quor.Quor.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/quor.svg \
            usr/share/icons/hicolor/48x48/apps/quor.png \
            usr/share/icons/hicolor/256x256/apps/quor.png \
            usr/share/man/man1/quor-cli.1.gz; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
[ -x "$root/usr/bin/quor" ] && [ -x "$root/usr/bin/quor-cli" ] && [ -x "$root/usr/lib/quor/quor-cli-full" ] \
  || fail "programs are not executable"
# Nothing of the build or the tests is shipped.
unexpected="$(cd "$root" && find . -type f | grep -Ev '^\./usr/(bin/quor(-cli)?|lib/quor/quor-cli-full|lib/quor/quor-(recognizer|heif)\.so|share/(quor|applications|metainfo|icons/hicolor|man/man1|doc/quor)/)' || true)"
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"
file "$root/usr/bin/quor" | grep -q "stripped" || fail "quor is not an executable"
file "$root/usr/bin/quor" | grep -q "not stripped" && fail "quor is shipped with its debugging symbols"
# quor-cli itself starts without Qt Gui; the picture commands run in quor-cli-full.
readelf -d "$root/usr/bin/quor-cli" | grep -q 'NEEDED.*libQt6Gui' && fail "quor-cli loads Qt Gui at start"
readelf -d "$root/usr/lib/quor/quor-cli-full" | grep -q 'NEEDED.*libQt6Gui' || fail "quor-cli-full is not the full program"
python3 - "$root/usr/share/icons/hicolor/48x48/apps/quor.png" <<'PY' || fail "the 48 px icon is not a 48x48 PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
assert data[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', data[16:24]) == (48, 48)
PY

desktop-file-validate "$root/usr/share/applications/quor.desktop" || fail "desktop-file-validate"
entry="$root/usr/share/applications/quor.desktop"
grep -qx 'Exec=quor %F' "$entry" || fail "Exec is not 'quor %F'"
grep -q '^Name\[zh_CN\]=' "$entry" && grep -q '^Comment\[zh_CN\]=' "$entry" || fail "no Chinese name or comment"
for type in application/pdf image/png image/jpeg image/heic image/heif; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "MimeType lacks $type"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/app.quor.Quor.metainfo.xml" || fail "appstreamcli validate"
grep -q '<summary xml:lang="zh-CN">' "$root/usr/share/metainfo/app.quor.Quor.metainfo.xml" || fail "no Chinese summary"

warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/quor-cli.1.gz" 2>&1 >/dev/null || true)"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/quor-cli.1.gz" | grep -q "quor-cli info" \
  || fail "the manual page does not render"

# The unpacked command-line program runs from its new place on the installed sample.
"$root/usr/bin/quor-cli" info "$root/usr/share/quor/FieldGuide.pdf" --json >"$work/info.json" \
  || fail "the unpacked quor-cli cannot read the installed sample"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["pages"] if isinstance(d.get("pages"),int) else len(d["pages"])>0' "$work/info.json" \
  || fail "info --json of the installed sample has no pages"
# It writes a verified copy itself.
"$root/usr/bin/quor-cli" copy "$root/usr/share/quor/FieldGuide.pdf" "$work/copy.pdf" --pages 1 >/dev/null \
  && [ -f "$work/copy.pdf" ] || fail "the unpacked quor-cli cannot write a copy"
# Text recognition is a module loaded from ../lib/quor beside the program.
"$root/usr/bin/quor-cli" export "$root/usr/share/quor/FieldGuide.pdf" "$work/recognised" --format ocr --pages 1 \
  >/dev/null 2>"$work/ocr.log" || { cat "$work/ocr.log" >&2; fail "the unpacked quor-cli cannot recognise text"; }
[ -f "$work/recognised/Searchable.pdf" ] || fail "no searchable PDF was written"
echo "package $(basename "$deb") checked"
