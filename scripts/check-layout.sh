#!/usr/bin/env bash
# Checks two rules of the tree's layout (a second or so, run first by scripts/test.sh):
# - every library folder (a CMakeLists.txt calling qv_library) has its row in the map, a table row of
#   docs/ARCHITECTURE.md that starts with the folder's path in backticks: | `Libs/Engine` ...
# - no file outside Platform/ includes an operating-system header: the OS is reached through the small
#   layers of Platform/ only.
# Usage: check-layout.sh [ROOT]   (the repository's top folder by default)
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2
map=docs/ARCHITECTURE.md
failures=0
fail() { echo "check-layout: $*" >&2; failures=$((failures + 1)); }

# Build folders and the repository's own data are no part of the sources.
sources() {
  find . \( -path ./.git -o -path './build*' -o -path ./data \) -prune -o -type f \( "$@" \) -print | sed 's|^\./||'
}

[ -f "$map" ] || { echo "check-layout: $map is missing" >&2; exit 1; }
# One awk over the first qv_library line of every CMakeLists.txt (few processes: CI machines are busy).
while IFS= read -r message; do fail "$message"; done < <(
  sources -name CMakeLists.txt | xargs grep -Hm1 '^[[:space:]]*qv_library(' | sort |
  awk -v map="$map" '
    BEGIN { while ((getline row < map) > 0) rows = rows "\n" row }
    {
      folder = $0; sub(/\/CMakeLists\.txt:.*/, "", folder)
      target = $0; sub(/^[^:]*:[[:space:]]*qv_library\([[:space:]]*/, "", target); sub(/[^A-Za-z0-9_].*/, "", target)
      if (index(rows, "\n| `" folder "`") == 0)
        printf "the library folder %s (%s) has no line in %s; add a row starting with | `%s` | saying what it is for and what it may use\n", folder, target, map, folder
    }')

# Headers of the operating system, its windowing system and its drivers (the C and C++ standard
# libraries' own headers are fine everywhere).
os='unistd\.h|sys/[^>"]*|dlfcn\.h|pthread\.h|poll\.h|fcntl\.h|dirent\.h|termios\.h|sched\.h|semaphore\.h|spawn\.h'
os+='|netinet/[^>"]*|arpa/[^>"]*|netdb\.h|net/[^>"]*|ifaddrs\.h|linux/[^>"]*|asm/[^>"]*|mqueue\.h|syslog\.h'
os+='|pwd\.h|grp\.h|link\.h|execinfo\.h|ucontext\.h|glob\.h|wordexp\.h|fnmatch\.h|libgen\.h|utime\.h|malloc\.h'
os+='|alloca\.h|endian\.h|byteswap\.h|strings\.h|err\.h|getopt\.h|features\.h'
os+='|X11/[^>"]*|xcb/[^>"]*|wayland-[^>"]*|EGL/[^>"]*|GL/[^>"]*|GLES[0-9]*/[^>"]*|epoxy/[^>"]*|alsa/[^>"]*|pulse/[^>"]*'
os+='|windows\.h|winsock2?\.h|ws2tcpip\.h|mmsystem\.h|io\.h|direct\.h|process\.h|shlobj\.h|objbase\.h'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($os)[>\"]"
while IFS= read -r hit; do
  file=${hit%%:*}; rest=${hit#*:}; line=${rest%%:*}
  header=$(sed -E 's/.*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"${rest#*:}")
  fail "$file:$line includes the OS header <$header>; outside Platform/ the OS is reached only through a layer of Platform/ (add the operation there)"
done < <(sources -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.inl' |
         grep -v '^Platform/' | xargs -r grep -nHE "$pattern")

if [ "$failures" -gt 0 ]; then
  echo "check-layout: $failures fault(s) in the layout (see docs/ARCHITECTURE.md, \"Rules\")" >&2
  exit 1
fi
echo "check-layout: every library folder has its line in the map; no OS header outside Platform/"
