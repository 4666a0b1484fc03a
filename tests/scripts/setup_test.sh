#!/usr/bin/env bash
# scripts/setup.sh as a user who is not root and has no sudo, on a deps/
# tree of its own: with nothing missing in the sets asked for it succeeds
# quietly; otherwise it fails and names the apt-get line to run as root,
# with the missing packages of exactly those sets (files directly in deps/
# go with every set).
#   setup_test.sh <source dir>
set -u
source=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tree/scripts" "$tree/deps/run" "$tree/deps/test" "$tree/bin"
cp "$source/scripts/setup.sh" "$tree/scripts/"
installed=$(dpkg-query -W -f='${Package}\n' bash coreutils | tr '\n' ' ')
echo "$installed  # installed" >"$tree/deps/run/base.txt"
printf '# missing\nmozeria-missing-test-a\n' >"$tree/deps/test/a.txt"
echo "bash mozeria-missing-test-b" >"$tree/deps/test/b.txt"
# Only the commands setup.sh needs: no sudo, whatever this machine has.
for tool in bash dpkg-query sed tr sort cat id env basename dirname; do
  ln -s "$(command -v "$tool")" "$tree/bin/$tool"
done
chmod -R a+rX "$tree"

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups env PATH="$tree/bin" "$@"
  else
    env PATH="$tree/bin" "$@"
  fi
}

# sets | status | the missing packages it must name, in order
cases=(
  "run|0|"
  "test|1|mozeria-missing-test-a mozeria-missing-test-b"
  "run test|1|mozeria-missing-test-a mozeria-missing-test-b"
  "|1|mozeria-missing-test-a mozeria-missing-test-b"
  "unknown|2|"
)
check() {
  local sets=$1 want_status=$2 want_missing=$3
  # shellcheck disable=SC2086
  as_user "$tree/scripts/setup.sh" $sets >"$tree/out" 2>"$tree/err"
  local status=$?
  [ "$status" -eq "$want_status" ] || { cat "$tree/out" "$tree/err" >&2; fail "[$sets]: status $status, not $want_status"; }
  if [ -n "$want_missing" ]; then
    grep -qx "  apt-get install --no-install-recommends $want_missing" "$tree/err" ||
      { cat "$tree/err" >&2; fail "[$sets]: no apt-get line for $want_missing"; }
  elif [ "$want_status" -eq 0 ] && [ -s "$tree/out" -o -s "$tree/err" ]; then
    cat "$tree/out" "$tree/err" >&2; fail "[$sets]: not quiet"
  fi
  grep -q "Installing" "$tree/out" && fail "[$sets]: tried to install"
  return 0
}
for row in "${cases[@]}"; do
  IFS='|' read -r sets want_status want_missing <<<"$row"
  check "$sets" "$want_status" "$want_missing"
done

# run.sh without a display, root or sudo: one apt-get line for the program's
# packages and the virtual X server's together, before anything is built.
rm "$tree/deps/test/a.txt" "$tree/deps/test/b.txt"
mkdir -p "$tree/deps/virtual_x"
echo "mozeria-missing-test-x" >"$tree/deps/virtual_x/x.txt"
echo "mozeria-missing-test-r" >>"$tree/deps/run/base.txt"
cp "$source/scripts/run.sh" "$tree/scripts/"
chmod -R a+rX "$tree"
as_user env -u DISPLAY "$tree/scripts/run.sh" >"$tree/out" 2>"$tree/err"
[ $? -ne 0 ] || fail "run.sh: succeeded with packages missing"
lines=$(grep -c 'apt-get install' "$tree/err")
grep -qx "  apt-get install --no-install-recommends mozeria-missing-test-r mozeria-missing-test-x" "$tree/err" &&
  [ "$lines" -eq 1 ] || { cat "$tree/out" "$tree/err" >&2; fail "run.sh: not one apt-get line for both sets"; }
rm "$tree/deps/virtual_x/x.txt" "$tree/scripts/run.sh"
sed -i '/mozeria-missing-test-r/d' "$tree/deps/run/base.txt"

# A file not sorted into a set yet goes with every set.
echo "mozeria-missing-test-loose" >"$tree/deps/loose.txt"
check "run" 1 "mozeria-missing-test-loose"
echo "ok"
