# shellcheck shell=bash
# The manifest built into both .scr files asks to run with the user's own
# rights and no UI access: Windows then never redirects a 32-bit saver's
# writes into a virtual store where nobody finds its pictures.

# case_runs_as_invoker FILE_VARIABLE: the embedded manifest (plain UTF-8 text
# in the resource section) holds the one execution level.
case_runs_as_invoker() {
  local file=${!1} levels
  [[ -f $file ]] || fail "$file is missing"
  levels=$(grep -ao '<requestedExecutionLevel [^>]*>' "$file")
  note "$levels"
  [[ $(count_lines "$levels") -eq 1 ]] || fail "want one requestedExecutionLevel in $file, have: [$levels]"
  [[ $levels == *'level="asInvoker"'* && $levels == *'uiAccess="false"'* ]] ||
    fail "$file asks for $levels, not asInvoker without UI access"
}
e2e_case --on wine execution_level_of_the_64_bit_scr case_runs_as_invoker E2E_SCR
e2e_case --on wine execution_level_of_the_32_bit_scr case_runs_as_invoker E2E_SCR32
