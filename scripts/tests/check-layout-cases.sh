#!/usr/bin/env bash
# Runs scripts/check-layout.sh over small trees made here, one a case: a tree of three libraries whose map
# is true, then one change each, with the outcome and the words of the report it must give.
set -uo pipefail
check=$(realpath "$(dirname "$0")/../check-layout.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A links B; B and C link nothing of ours; the map says so.
base() {
  rm -rf "$work/tree" && mkdir -p "$work/tree" && cd "$work/tree" || exit 2
  mkdir -p Libs/A/Room Libs/B Libs/C docs
  printf 'qv_library(A DEPS\n           B SUBDIRS Room)\n' >Libs/A/CMakeLists.txt
  echo 'qv_library(B)' >Libs/B/CMakeLists.txt
  echo 'qv_library(C)' >Libs/C/CMakeLists.txt
  echo '#include "Libs/B/b.h"' >Libs/A/a.cpp
  echo '#include "Libs/B/b.h"' >Libs/A/Room/r.cpp
  echo '#pragma once' >Libs/B/b.h
  echo '#pragma once' >Libs/C/c.h
  cat >docs/ARCHITECTURE.md <<'MAP'
| folder | what it is for | may use |
|---|---|---|
| `Libs/A` | the first | B, the C++ library |
| `Libs/B` | the second | the C++ library |
| `Libs/C` | the third | SDL2 |
MAP
}
row() { sed -i "s#^| \`$1\` | \([^|]*\) | .*#| \`$1\` | \1 | $2 |#" docs/ARCHITECTURE.md; }

# name | change to the true tree | exit status | words the report must hold
cases=(
  "true map|:|0|every library folder has its row"
  "include of a library not linked|echo '#include \"Libs/C/c.h\"' >>Libs/A/a.cpp|1|Libs/A/a.cpp:2 includes Libs/C/c.h of C, which A does not link"
  "include from a room of the library|echo '#include \"Libs/C/c.h\"' >>Libs/A/Room/r.cpp|1|Libs/A/Room/r.cpp:2 includes Libs/C/c.h of C"
  "include of a library linked below|echo 'qv_library(B DEPS C)' >Libs/B/CMakeLists.txt; row Libs/B C; echo '#include \"Libs/C/c.h\"' >>Libs/A/a.cpp|0|every library folder"
  "include in a test program|mkdir Libs/A/tests; echo '#include \"Libs/C/c.h\"' >Libs/A/tests/t.cpp|0|every library folder"
  "include of the program's header|echo '#include \"Source/ClassLists.h\"' >>Libs/A/a.cpp|1|includes Source/ClassLists.h, the program's own header"
  "link the row does not name|row Libs/A 'the C++ library'|1|Libs/A/CMakeLists.txt: A links B, which its row"
  "link added by target_link_libraries|echo 'target_link_libraries(A PRIVATE C ZLIB::ZLIB)' >>Libs/A/CMakeLists.txt|1|A links C, which its row"
  "link of a test program|printf 'if(TARGET A_tests)\\n  target_link_libraries(A_tests PRIVATE C)\\nendif()\\n' >>Libs/A/CMakeLists.txt|0|every library folder"
  "row naming a library not linked|row Libs/B 'C'|1|the row of Libs/B names C under \"may use\", which Libs/B/CMakeLists.txt does not link"
  "library without a row|sed -i '/Libs.C/d' docs/ARCHITECTURE.md|1|the library folder Libs/C (C) has no line"
  "ImGui outside its layer|echo '#include <imgui.h>' >>Libs/A/a.cpp|1|Libs/A/a.cpp:2 includes Dear ImGui's <imgui.h>"
  "ImGui in its layer|mkdir -p Platform/Ui/ImGui; echo '#include \"imgui_internal.h\"' >Platform/Ui/ImGui/w.cpp|0|every library folder"
  "OS header outside Platform|echo '#include <unistd.h>' >>Libs/B/b.h|1|Libs/B/b.h:2 includes the OS header <unistd.h>"
)
passed=0
failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name change status words <<<"$entry"
  base
  eval "$change"
  output=$(bash "$check" "$work/tree" 2>&1)
  got=$?
  if [ "$got" -eq "$status" ] && grep -qF -- "$words" <<<"$output"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED %s: exit %s (wanted %s), report:\n%s\n' "$name" "$got" "$status" "$output"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
