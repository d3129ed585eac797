#!/usr/bin/env bash
# Builds the Debian packages (parlomine, parlomine-server,
# parlomine-designer-plugin) into build-package/, runs lintian on each, and
# checks them in a scratch root: unpacked with dpkg -x, their file lists as
# expected, parlomined --version run from there. The machine's own packages
# are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh lintian dpkg-dev file
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}

tree=build-package
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPARLOMINE_BUILD_TESTS=OFF -DPARLOMINE_BUILD_BENCH=OFF
cmake --build "$tree" --parallel "$(nproc)"
rm -f "$tree"/*.deb
(cd "$tree" && cpack -G DEB)

status=0
for deb in "$tree"/*.deb; do
  echo "== lintian $(basename "$deb")"
  # Errors fail the run; warnings are shown.
  lintian --fail-on error --suppress-tags-from-file scripts/lintian-overrides "$deb" || status=1
done

bash scripts/check-packages.sh "$tree"/*.deb || status=1
exit $status
