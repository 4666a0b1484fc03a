# Sourced by test scripts that need tools beyond what builds the program:
# without them the test ends as skipped, not failed, and says why.
#   require <command>:<Debian package> ...
# ends the script with status 77 (the test's SKIP_RETURN_CODE) and one line
# naming each missing command and its package, when any is missing.
require() {
  local need missing=()
  for need in "$@"; do
    command -v "${need%%:*}" >/dev/null 2>&1 || missing+=("${need%%:*} (package ${need#*:})")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local line
  line=$(printf ', %s' "${missing[@]}")
  echo "SKIP: not installed: ${line#, }"
  exit 77
}
