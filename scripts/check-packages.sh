#!/usr/bin/env bash
# Unpacks the given .deb files into a scratch root (dpkg -x: nothing is
# installed on this machine), checks that each package holds what it should,
# and runs parlomined --version from the scratch root.
set -euo pipefail
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "check-packages: $*" >&2; exit 1; }

for deb in "$@"; do
  name=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -x "$deb" "$root/$name"
  echo "== $name: $(dpkg-deb -f "$deb" Depends)"
done

expect() {  # package, then paths it must hold
  local package=$1; shift
  [ -d "$root/$package" ] || fail "$package was not built"
  for path in "$@"; do
    [ -e "$root/$package/$path" ] || fail "$package lacks $path"
  done
}
expect parlomine usr/bin/parlomine-server usr/bin/parlomine-client usr/bin/parlomine-gallery \
  usr/share/applications/org.parlomine.Parlomine.desktop \
  usr/share/metainfo/org.parlomine.Parlomine.metainfo.xml \
  usr/share/icons/hicolor/256x256/apps/parlomine.png \
  usr/share/man/man1/parlomine-server.1.gz usr/share/doc/parlomine/copyright
expect parlomine-server usr/bin/parlomined lib/systemd/system/parlomined.service \
  etc/parlomine/parlomine.conf usr/share/man/man8/parlomined.8.gz \
  usr/share/doc/parlomine-server/copyright
[ -d "$root/parlomine-designer-plugin" ] &&
  expect parlomine-designer-plugin usr/share/doc/parlomine-designer-plugin/copyright

# The service belongs to its own package only, and runs from the scratch root.
[ ! -e "$root/parlomine/usr/bin/parlomined" ] || fail "parlomined is in parlomine"
"$root/parlomine-server/usr/bin/parlomined" --version | grep -q '^parlomined ' ||
  fail "parlomined --version failed"
# Without Qt's GUI libraries: the service links QtCore only.
if ldd "$root/parlomine-server/usr/bin/parlomined" | grep -Eq 'libQt6(Gui|Widgets)'; then
  fail "parlomined links Qt's GUI libraries"
fi
echo "check-packages: all packages hold what they should"
