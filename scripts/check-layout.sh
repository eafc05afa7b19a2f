#!/usr/bin/env bash
# Checks the tree's layout against the map, docs/ARCHITECTURE.md (a second or so, run first by
# scripts/test.sh):
# - every library folder (a CMakeLists.txt calling qv_library) has its row in the map's table, a row that
#   starts with the folder's path in backticks: | `Libs/Engine` | what it is for | may use |
# - the row's "may use" cell names exactly the libraries its CMakeLists.txt links (qv_library's DEPS and
#   target_link_libraries of the library itself; words that are no library of ours, like SDL2, are free);
# - a library's own sources (not its tests/, fuzz/ or bench/) include headers only of itself, of the
#   libraries it links and of theirs in turn; never of the program's own folder (Source/*.h);
# - no file outside Platform/ includes an operating-system header, and none outside Platform/Ui/ImGui
#   includes Dear ImGui's: the OS and vendor libraries are reached through the small layers of Platform/.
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
code() { sources -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.inl'; }

[ -f "$map" ] || { echo "check-layout: $map is missing" >&2; exit 1; }
# One awk over every library's CMakeLists.txt, the map and the quoted includes of the tree (few processes:
# CI machines are busy). Its input: "@@cmake <folder>" then the file's lines, "@@map" then the map's lines,
# and "@@include <file>:<line>:<text>" for each include.
while IFS= read -r message; do fail "$message"; done < <(
  {
    for list in $(sources -name CMakeLists.txt | xargs grep -l '^[[:space:]]*qv_library(' | sort); do
      echo "@@cmake ${list%/CMakeLists.txt}"
      sed 's/#.*//' "$list"
    done
    echo "@@map"
    cat "$map"
    code | xargs grep -nH '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' | sed 's/^/@@include /'
  } | awk -v map="$map" '
    function known(word) { return word in folderOf }
    # The library folder that holds a path: the longest folder of a library that is a prefix of it.
    function owner(path,    best, f) {
      best = ""
      for (f in targetOf)
        if (index(path, f "/") == 1 && length(f) > length(best))
          best = f
      return best
    }
    function closure(t,    changed, a, b) {
      if (t in closed) return
      reach[t, t] = 1
      changed = 1
      while (changed) {
        changed = 0
        for (a in targetOf) {
          if (!((t, targetOf[a]) in reach)) continue
          for (b in targetOf)
            if (((targetOf[a], targetOf[b]) in links) && !((t, targetOf[b]) in reach)) {
              reach[t, targetOf[b]] = 1; changed = 1
            }
        }
      }
      closed[t] = 1
    }
    $1 == "@@cmake" { mode = "cmake"; folder = $2; text[folder] = ""; next }
    $1 == "@@map" { mode = "map"; next }
    $1 == "@@include" { mode = "include" }
    mode == "cmake" { text[folder] = text[folder] " " $0; next }
    mode == "map" && /^\| `[^`]*` \|/ {
      f = $0; sub(/^\| `/, "", f); sub(/`.*/, "", f)
      n = split($0, cells, "|")
      rowUse[f] = cells[n - 1]; hasRow[f] = 1
      next
    }
    mode == "include" {
      file = $2; sub(/:.*/, "", file)
      line = $2; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
      header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
      includes[++includeCount] = file "\t" line "\t" header
      next
    }
    END {
      # Each library: its target and what it links.
      for (f in text) {
        t = text[f]; gsub(/[()]/, " ( ", t)
        n = split(t, w, /[ \t\n]+/)
        for (i = 1; i <= n; i++) if (w[i] == "qv_library") { targetOf[f] = w[i + 2]; folderOf[w[i + 2]] = f; break }
      }
      for (f in text) {
        t = text[f]; gsub(/[()]/, " @ ", t)
        n = split(t, w, /[ \t\n]+/)
        self = targetOf[f]
        for (i = 1; i <= n; i++) {
          if (w[i] == "qv_library" && w[i + 2] == self) {
            deps = 0
            for (j = i + 3; j <= n && w[j] != "@"; j++) {
              if (w[j] == "DEPS") { deps = 1; continue }
              if (w[j] ~ /^(PUBLIC_DEFS|EXCLUDE|SUBDIRS)$/) { deps = 0; continue }
              if (deps) uses[f] = uses[f] " " w[j]
            }
          }
          if (w[i] == "target_link_libraries" && w[i + 2] == self)
            for (j = i + 3; j <= n && w[j] != "@"; j++)
              if (w[j] !~ /^(PUBLIC|PRIVATE|INTERFACE)$/) uses[f] = uses[f] " " w[j]
        }
      }
      for (f in targetOf) {
        n = split(uses[f], w, " ")
        for (i = 1; i <= n; i++) if (known(w[i])) { links[targetOf[f], w[i]] = 1; linked[f] = linked[f] " " w[i] }
      }
      for (f in targetOf) {
        if (!(f in hasRow)) {
          printf "the library folder %s (%s) has no line in %s; add a row starting with | `%s` | saying what it is for and what it may use\n", f, targetOf[f], map, f
          continue
        }
        cell = rowUse[f]; gsub(/[,;()]/, " ", cell)
        n = split(cell, w, /[ \t]+/)
        delete allowed
        for (i = 1; i <= n; i++) if (known(w[i])) allowed[w[i]] = 1
        n = split(linked[f], w, " ")
        delete seen
        for (i = 1; i <= n; i++) {
          seen[w[i]] = 1
          if (!(w[i] in allowed))
            printf "%s/CMakeLists.txt: %s links %s, which its row in %s does not name under \"may use\"\n", f, targetOf[f], w[i], map
        }
        for (a in allowed)
          if (!(a in seen))
            printf "%s: the row of %s names %s under \"may use\", which %s/CMakeLists.txt does not link\n", map, f, a, f
      }
      # Includes across libraries follow the links.
      for (k = 1; k <= includeCount; k++) {
        split(includes[k], part, "\t")
        file = part[1]; header = part[3]
        if (file ~ /(^|\/)(tests|fuzz|bench)\//) continue
        from = owner(file)
        if (from == "") continue
        if (header ~ /^Source\/[^\/]*$/) {
          printf "%s:%s includes %s, the program'"'"'s own header; a library may not\n", file, part[2], header
          continue
        }
        to = owner(header)
        if (to == "" || to == from) continue
        closure(targetOf[from])
        if (!((targetOf[from], targetOf[to]) in reach))
          printf "%s:%s includes %s of %s, which %s does not link (its row in %s: \"%s\")\n", file, part[2], header, targetOf[to], targetOf[from], map, rowUse[from]
      }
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
header_of() { sed -E 's/.*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$1"; }
while IFS= read -r hit; do
  file=${hit%%:*}; rest=${hit#*:}; line=${rest%%:*}
  fail "$file:$line includes the OS header <$(header_of "${rest#*:}")>; outside Platform/ the OS is reached only through a layer of Platform/ (add the operation there)"
done < <(code | grep -v '^Platform/' | xargs -r grep -nHE "$pattern")
# Dear ImGui is the editors' toolkit behind Platform/Ui/ImGui alone.
while IFS= read -r hit; do
  file=${hit%%:*}; rest=${hit#*:}; line=${rest%%:*}
  fail "$file:$line includes Dear ImGui's <$(header_of "${rest#*:}")>; only Platform/Ui/ImGui may (add the operation there)"
done < <(code | grep -v '^Platform/Ui/ImGui/' | xargs -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?imgui[^/>"]*\.h[>"]')

if [ "$failures" -gt 0 ]; then
  echo "check-layout: $failures fault(s) in the layout (see docs/ARCHITECTURE.md, \"Rules\")" >&2
  exit 1
fi
echo "check-layout: every library folder has its row in the map, links and includes what the row allows; no OS or ImGui header outside its layer"
