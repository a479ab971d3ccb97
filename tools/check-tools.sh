#!/usr/bin/env bash
# A fresh machine gets every command the tests run: each command the Wine
# test scripts check for (vx_require) is in tools/setup.sh's tool list, and
# a test script that runs a listed command the harness does not already
# check for checks for it itself.
#   tools/check-tools.sh [TREE]   (TREE: the source tree, this one by default)
# One awk pass reads the list and every script: a process per script and
# tool took most of a minute on a busy machine.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
exec awk '
  # Whole-word use, as grep -w finds it.
  function runs(line, tool,   n, at, i, before, after) {
    n = length(tool); at = 0
    while ((i = index(substr(line, at + 1), tool)) > 0) {
      at += i
      before = at > 1 ? substr(line, at - 1, 1) : ""
      after = substr(line, at + n, 1)
      if (before !~ /[A-Za-z0-9_]/ && after !~ /[A-Za-z0-9_]/) return 1
    }
    return 0
  }
  FILENAME == "tools/setup.sh" {
    if ($0 ~ /^tools=\(/) inList = 1
    if (inList) for (f = 1; f <= NF; f++) if ($f ~ /:/) {
      tool = substr($f, 1, index($f, ":") - 1)
      if (!(tool in listed)) { listed[tool] = 1; order[++tools] = tool }
    }
    if ($0 ~ /^\)/) inList = 0
    next
  }
  FNR == 1 {
    name = FILENAME; sub(/.*\//, "", name)
    if (name ~ /^(test|soak)_.*\.sh$/) scripts[++nScripts] = FILENAME
  }
  /^ *vx_require / {
    for (f = 2; f <= NF; f++) {
      own[FILENAME, $f] = 1
      if (!($f in required)) { required[$f] = 1; asked[++nAsked] = $f }
    }
  }
  {
    # Commands in the code: comments and quoted texts left out.
    code = $0; sub(/#.*/, "", code); gsub(/"[^"]*"/, "", code)
    for (t = 1; t <= tools; t++) if (runs(code, order[t])) used[FILENAME, order[t]] = 1
  }
  END {
    fail = 0
    for (i = 1; i <= nAsked; i++) if (!(asked[i] in listed)) {
      print "tools/setup.sh does not install " asked[i]; fail = 1
    }
    base = "tests/wine/harness.sh"
    for (s = 1; s <= nScripts; s++) for (t = 1; t <= tools; t++) {
      script = scripts[s]; tool = order[t]
      if ((script, tool) in used && !((base, tool) in own) && !((script, tool) in own)) {
        print script " runs " tool " without vx_require " tool; fail = 1
      }
    }
    exit fail
  }' tools/setup.sh tests/wine/*.sh
