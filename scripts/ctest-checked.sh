#!/usr/bin/env bash
# Runs ctest in the current folder (a build tree) with the given arguments and
# fails when it ran no test at all (--no-tests=error), when a test failed, or
# when a test skipped that tests/expected-skips.txt does not list for this
# kind of run: a skip that nobody expects is a test that silently stopped
# running.
#
#   scripts/ctest-checked.sh release|sanitizers [ctest arguments...]
set -uo pipefail
list="$(cd "$(dirname "$0")/.." && pwd)/tests/expected-skips.txt"
kind="${1:-}"
case "$kind" in
  release | sanitizers) shift ;;
  *) echo "usage: $0 release|sanitizers [ctest arguments...]" >&2; exit 2 ;;
esac
[ -r "$list" ] || { echo "ctest-checked: cannot read $list" >&2; exit 2; }

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
QT_QPA_PLATFORM=offscreen ctest --no-tests=error --output-on-failure "$@" | tee "$log"
status=${PIPESTATUS[0]}

# ctest's summary names every test that did not run: "  12 - Suite.Name (Skipped)".
unexpected=()
while read -r name; do
  allowed=no
  while read -r pattern runs _; do
    [[ -z "$pattern" || "$pattern" == \#* ]] && continue
    [[ "$runs" == any || "$runs" == "$kind" ]] || continue
    # shellcheck disable=SC2053  # the pattern's * is meant
    if [[ "$name" == $pattern ]]; then allowed=yes; break; fi
  done <"$list"
  [ "$allowed" = yes ] || unexpected+=("$name")
done < <(sed -n 's/^[[:space:]]*[0-9]\{1,\} - \(.*\) (\(Skipped\|Disabled\))$/\1/p' "$log")

if [ ${#unexpected[@]} -gt 0 ]; then
  echo
  echo "ctest-checked: ${#unexpected[@]} test(s) skipped that tests/expected-skips.txt does not expect in a $kind run:"
  printf '  %s\n' "${unexpected[@]}"
  echo "Make them run here (scripts/install-deps.sh installs what tests need), or list them with the"
  echo "reason in tests/expected-skips.txt. 'ctest -V -R <name>' shows why a test skipped."
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
