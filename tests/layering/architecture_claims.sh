#!/bin/sh
# The claims of ARCHITECTURE.md that a look at the sources can hold; the "uses" column is
# held by the build and upward_include.cmake. Prints each line that breaks a claim.
#   sh architecture_claims.sh SOURCE_ROOT
cd "$1" || exit 2
program='platform table field editor shell tool'
claim() {  # claim TEXT: the lines read on standard input break it
  sed "s|^|$1: |"
}

{
# Only platform/ includes a POSIX header (or the terminal database's), and not its text room.
grep -rnE '#include <(unistd|fcntl|poll|signal|termios|dirent|pwd|grp|spawn|sched|pthread|dlfcn|libgen|fnmatch|glob|term|curses|ncurses|sys/[a-z_/]+|linux/[a-z_/]+)\.h>' \
  --include='*.cpp' --include='*.h' platform/text table field editor shell tool |
  claim "a POSIX header outside platform/ or in its text room"

# Only platform/terminal/ writes an escape sequence: ESC followed by what opens one.
grep -rnE '(\\x1[bB]|\\033|\\e)[][PO=>78cDEHM]' --include='*.cpp' --include='*.h' \
  $program | grep -v '^platform/terminal/' |
  claim "an escape sequence outside platform/terminal/"

# No exceptions in the programs: none thrown, none caught.
grep -rnE '(^|[^a-z_])(throw[ ;(]|try *\{|catch *\()' --include='*.cpp' --include='*.h' $program |
  claim "an exception in the programs"

# Every file ARCHITECTURE.md names is there.
grep -oE '`[a-z_./]+/[a-z_./]*`' ARCHITECTURE.md | tr -d '`' | sort -u | while read -r path; do
  [ -e "$path" ] || echo "$path"
done | claim "a path ARCHITECTURE.md names that does not exist"


# Program state lives in named records only, each named in ARCHITECTURE.md: no loose variable
# of a built-in type at file scope, and every record's type in the table of state.
grep -rnE '^(static |volatile |constinit )*(bool|char|int|long|long long|unsigned|double|std::size_t|size_t|u?int[0-9]+_t|sig_atomic_t) [A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])*( = [^;]*)?;$' \
  --include='*.cpp' $program | claim "a variable at file scope outside a record"
grep -rhE '^(constinit )?(std::string|[A-Z][A-Za-z0-9_]*) [A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?( = [^;]*)?;$' \
  --include='*.cpp' $program | sed -E 's/^(constinit )?//; s/ .*//' | sort -u | while read -r type; do
  [ "$type" = "std::string" ] && continue
  grep -qF "\`$type\`" ARCHITECTURE.md || echo "$type"
done | claim "a record of program state that ARCHITECTURE.md does not name"

# Every file of the tree that the sources name (an include, a comment) is there.
grep -rohE '(^|[^/A-Za-z0-9_.$-])(platform|table|field|editor|shell|tool|tests|bench|fuzz|tools|doc)/[a-z0-9_/.-]+\.(h|cpp|py|sh|cmake|md|1)\b' \
  --include='*.cpp' --include='*.h' --include='*.txt' --include='*.cmake' --include='*.py' --include='*.sh' \
  $program tests bench fuzz tools CMakeLists.txt Makefile | sed -E 's#^[^a-z]##' | sort -u | while read -r path; do
  [ -e "$path" ] || echo "$path"
done | claim "a file the sources name that does not exist"
} > "${TMPDIR:-/tmp}/architecture-claims.$$"
broken=$(cat "${TMPDIR:-/tmp}/architecture-claims.$$")
rm -f "${TMPDIR:-/tmp}/architecture-claims.$$"
[ -z "$broken" ] || { printf '%s\n' "$broken"; exit 1; }
