#!/usr/bin/env bash
# Installs the Debian packages of the named sets (deps/<set>/*.txt, see
# deps/README.md) that are not installed yet, as root or through sudo.
#   setup.sh [SET...]        without a set: every set
# With nothing missing it needs neither root nor sudo; when it cannot
# install, it says what to install and fails.
set -euo pipefail
shopt -s nullglob
here=$(cd "$(dirname "$0")/.." && pwd)
deps=$here/deps

sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then
  for dir in "$deps"/*/; do sets+=("$(basename "$dir")"); done
fi
files=()
for set in "${sets[@]}"; do
  [ -d "$deps/$set" ] || { echo "setup.sh: no package set \"$set\" in $deps" >&2; exit 2; }
  files+=("$deps/$set"/*.txt)
done
# Files not sorted into a set yet go with every set.
for file in "$deps"/*.txt; do files+=("$file"); done

wanted=$(cat /dev/null "${files[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cannot() {
  echo "setup.sh: $1. Install the missing packages as root:" >&2
  echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || cannot "not root, and there is no sudo"
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq || cannot "apt-get update failed"
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" || cannot "apt-get install failed"
