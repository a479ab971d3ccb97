#!/usr/bin/env bash
# tools/check-tools.sh on a made-up tree names a command a script checks for
# that setup.sh does not install, and a listed command a script runs without
# checking for it; comments, quoted texts and longer words are not runs.
set -euo pipefail
check="$(dirname "$0")/../../tools/check-tools.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/tools" "$tree/tests/wine"
printf 'tools=(\n  wine:wine convert:imagemagick\n  cmp:diffutils\n)\n' > "$tree/tools/setup.sh"
printf 'vx_require wine\n' > "$tree/tests/wine/harness.sh"
printf 'vx_require frob\nwine x.exe  # cmp\necho "cmp" cmpx\nconvert a b\n' > "$tree/tests/wine/test_a.sh"
printf '  vx_require convert cmp\nconvert a b; cmp a b\n' > "$tree/tests/wine/soak_b.sh"
rc=0
out=$("$check" "$tree") || rc=$?
expected="tools/setup.sh does not install frob
tests/wine/test_a.sh runs convert without vx_require convert"
[ "$rc" = 1 ] && [ "$out" = "$expected" ] || { echo "exit $rc, said:"; echo "$out"; exit 1; }
sed -i 's/frob/convert/' "$tree/tests/wine/test_a.sh"
"$check" "$tree"
