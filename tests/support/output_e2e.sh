# What the end-to-end scripts of sharing and recording (tests/share_e2e,
# tests/record_e2e) start with: their arguments, a scratch folder with the
# icon sheet, removed on exit, the program's runner (program_run.sh) and
# their checker. Source it with the script's arguments:
#   . output_e2e.sh <case> <build dir> <source dir>
# Sets case_name, build, source, mozeria, check and work; defines
#   await <command...>        runs the command until it succeeds, up to 10 s
set -u
case_name=$1 build=$2 source=$3
mozeria=$build/mozeria
check=$build/tests/share_e2e/share_check
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$source/tests/support/program_run.sh"
cp "$source/favicons.jpg" "$work/"

await() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
