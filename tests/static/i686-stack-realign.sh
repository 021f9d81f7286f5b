#!/usr/bin/env bash
# Checks, without running anything, that the 32-bit Windows build realigns its
# stack wherever it needs 16 bytes: 32-bit Windows calls a program back
# (window procedures, enumeration callbacks, the entry point) with a stack
# aligned to 4 bytes only.
#
#   tests/static/i686-stack-realign.sh [BUILD_FOLDER]     (default: build/win32)
#
# It disassembles the program's own object files in the i686 tree (the .scr
# itself is stripped) and, for every function, requires a realignment of the
# stack pointer ("and esp,0xfffffff0" or a stricter mask) when the function
# calls another one or keeps an aligned SSE value on the stack. A function that
# does neither never depends on the alignment. Without -mincoming-stack-boundary=2
# GCC assumes 16-byte alignment on entry and realigns almost nothing, so this
# fails. The window procedures and the other callbacks Windows calls (the
# stdcall functions, "@N" at the end of their names) are listed, and there
# must be some.
# Exit status: 0 all realign, 1 some do not, 2 set-up error.
set -uo pipefail

REPO=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$REPO/build/win32}
OBJDUMP=${OBJDUMP:-i686-w64-mingw32-objdump}

[[ -d $BUILD/src ]] || { echo "no build tree at $BUILD" >&2; exit 2; }
command -v "$OBJDUMP" > /dev/null || { echo "no $OBJDUMP" >&2; exit 2; }
mapfile -t objects < <(find "$BUILD/src" -name '*.obj' ! -name '*.rc.obj' | sort)
((${#objects[@]} > 0)) || { echo "no object files under $BUILD/src: build the i686 tree first" >&2; exit 2; }
if ! "$OBJDUMP" -f "${objects[0]}" | grep -q 'file format pe-i386'; then
  echo "${objects[0]} is not an i686 object" >&2
  exit 2
fi

status=0
report=$(
  for object in "${objects[@]}"; do
    "$OBJDUMP" -d -M intel --no-show-raw-insn "$object" | awk -v object="${object#"$BUILD"/}" '
      function finish() {
        if (name == "" || name ~ /\.cold(\.[0-9]+)?$/) return
        needs = calls || alignedStackSse
        why = calls ? "calls" : "aligned SSE on the stack"
        if (name ~ /@[0-9]+$/) print "callback", (realigns ? "realigns" : (needs ? "NO-REALIGN" : "leaf")), object, name
        if (needs && !realigns) print "bad", why, object, name
        functions++
      }
      /^[0-9a-f]+ <.*>:$/ {
        finish()
        name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name)
        calls = 0; alignedStackSse = 0; realigns = 0
        next
      }
      /\tcall / { calls = 1 }
      /\t(movaps|movapd|movdqa) .*\[(esp|ebp)/ { alignedStackSse = 1 }
      /\tand +esp,0xf+[0-9a-f]?0$/ { realigns = 1 }
      END { finish(); print "count", functions + 0 }
    '
  done
)

functions=$(awk '$1 == "count" { n += $2 } END { print n + 0 }' <<< "$report")
callbacks=$(grep -c '^callback ' <<< "$report")
bad=$(grep '^bad ' <<< "$report")
echo "$functions functions in ${#objects[@]} object files; the callbacks Windows calls:"
grep '^callback ' <<< "$report" | awk '{ print "  " $2 "  " $4 "  (" $3 ")" }'
if ((callbacks < 3)); then
  echo "FAIL: only $callbacks stdcall callbacks found: not the program's objects?"
  status=1
fi
if [[ -n $bad ]]; then
  echo "FAIL: these functions need a 16-byte stack and do not realign it:"
  awk '{ $1 = ""; print " " $0 }' <<< "$bad" | head -40
  echo "  ($(wc -l <<< "$bad") in all)"
  status=1
fi
((status == 0)) && echo "PASS: every function that needs a 16-byte stack realigns it"
exit "$status"
