# shellcheck shell=bash
# The 32-bit .scr, checked without running it (these machines run no 32-bit
# programs): every function of its own that needs a 16-byte stack realigns it,
# since 32-bit Windows calls window procedures with 4-byte alignment only.

case_i686_stack_realigned() {
  local out
  out=$("$REPO/tests/static/i686-stack-realign.sh" "$E2E_BUILD_ROOT/win32" 2>&1) || fail "$out"
  note "$out"
}
e2e_case --on wine stack_realign_of_the_32_bit_scr case_i686_stack_realigned
