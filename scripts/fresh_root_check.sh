#!/usr/bin/env bash
# The Debian package as a new user meets it, on fresh Debian 12 roots made
# with debootstrap (as root; run by hand, it takes a quarter of an hour):
#  1. a build root: apt-get build-dep ./, then dpkg-buildpackage -us -uc -b,
#     the tests run by dh_auto_test;
#  2. a user's root: apt-get install ./mozeria_*.deb, with the number of
#     packages, the disk space and the time it takes;
#  3. the installed program run in the user's root as a user, once from /tmp
#     and once from the home folder (neither has a sheet), under a virtual X
#     server of this machine's: it must find its installed sheet, show the
#     test pattern's mosaic and end with status 0 on Escape.
#   fresh_root_check.sh [folder]   default: /var/tmp/mozeria-fresh; the
#                                  debootstrap root is kept there as base/
#                                  and used again
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
top=${1:-/var/tmp/mozeria-fresh}
[ "$(id -u)" -eq 0 ] || { echo "fresh_root_check.sh: run as root (debootstrap, chroot)" >&2; exit 1; }
"$here/scripts/setup.sh" package virtual_x
command -v unshare >/dev/null && command -v ip >/dev/null ||
  { echo "fresh_root_check.sh: needs unshare (util-linux) and ip (iproute2)" >&2; exit 1; }
mkdir -p "$top"
# This machine's Debian mirror, as its apt sources name it.
mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)\/*$/\1/p; s/^deb \([^ ]*\/debian\)\/* bookworm .*/\1/p' \
           /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1 || true)
[ -n "$mirror" ] || { echo "fresh_root_check.sh: no Debian mirror in this machine's apt sources" >&2; exit 1; }
if [ ! -x "$top/base/usr/bin/apt-get" ]; then
  rm -rf "$top/base"
  debootstrap bookworm "$top/base" "$mirror" >"$top/debootstrap.log"
fi

mounted=()
enter() {  # enter <root> [x]: the kernel's file systems inside it; with x, this machine's X sockets too
  local root=$1
  mount -t proc proc "$root/proc"
  mount --bind /dev "$root/dev"
  mount -t devpts devpts "$root/dev/pts" -o newinstance,ptmxmode=0666
  mount -t tmpfs tmpfs "$root/dev/shm"
  mounted=("$root/dev/shm" "$root/dev/pts" "$root/dev" "$root/proc")
  if [ "${2:-}" = x ]; then
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    mounted=("$root/tmp/.X11-unix" "${mounted[@]}")
  fi
}
leave() {
  local point
  for point in "${mounted[@]}"; do umount -l "$point" 2>/dev/null || true; done
  mounted=()
}
trap leave EXIT
fresh() {  # fresh <name>: a copy of the debootstrap root
  rm -rf "${top:?}/$1"
  cp -a "$top/base" "$top/$1"
  cp /etc/resolv.conf "$top/$1/etc/resolv.conf" 2>/dev/null || true
}
in_root() { local root=$1; shift; chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends)

# 1. The build.
echo "== building in a fresh root ($top/build)"
fresh build
enter "$top/build"
files=()
while IFS= read -r -d '' file; do
  [ -e "$here/$file" ] && files+=("$file")
done < <(cd "$here" && git ls-files -z --cached --others --exclude-standard)
mkdir -p "$top/build/src/mozeria"
(cd "$here" && cp --parents -t "$top/build/src/mozeria" "${files[@]}")
in_root "$top/build" "${apt[@]}" update >/dev/null
start=$(date +%s)
in_root "$top/build" sh -c "cd /src/mozeria && ${apt[*]} build-dep ./" >"$top/build-dep.log"
echo "build-dep: $(grep -E '^[0-9]+ upgraded' "$top/build-dep.log"), $(($(date +%s) - start)) s"
start=$(date +%s)
jobs=${JOBS:-8}
# In a network namespace of its own: the root's /tmp has none of this
# machine's X lock files, so the tests' Xvfb could take a display number
# whose abstract socket (shared across a chroot) is another server's, and
# the tests would talk to that one.
if ! unshare --net sh -c 'ip link set lo up; exec "$@"' _ \
     chroot "$top/build" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
     sh -c "cd /src/mozeria && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b" \
     >"$top/dpkg-buildpackage.log" 2>&1; then
  tail -n 80 "$top/dpkg-buildpackage.log"
  echo "FAIL: dpkg-buildpackage in the fresh root (log: $top/dpkg-buildpackage.log)"
  exit 1
fi
echo "dpkg-buildpackage: $(($(date +%s) - start)) s; tests: $(grep -E 'tests passed|tests failed' "$top/dpkg-buildpackage.log" | tail -n 1)"
deb=$(ls "$top"/build/src/mozeria_*.deb)
ls -l "$deb"
leave

# 2. The install, as a user would.
echo "== installing in a fresh root ($top/user)"
fresh user
enter "$top/user" x
cp "$deb" "$top/user/tmp/"
in_root "$top/user" "${apt[@]}" update >/dev/null
start=$(date +%s)
# With the recommends a user's apt installs by default.
in_root "$top/user" sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get -y -q install ./$(basename "$deb")" \
  >"$top/install.log"
echo "install: $(grep -E '^[0-9]+ upgraded' "$top/install.log"); $(grep -E 'After this operation' "$top/install.log"); $(($(date +%s) - start)) s"
in_root "$top/user" useradd -m -s /bin/bash viewer

# 3. The program, from /tmp and from the home folder.
for folder in /tmp /home/viewer; do
  echo "== mozeria run from $folder"
  "$here/tests/support/with_xvfb.sh" -- bash -c '
    set -u
    root=$1 folder=$2 shot=$3
    chroot --userspec=viewer:viewer "$root" env -i PATH=/usr/bin:/bin HOME=/home/viewer \
      DISPLAY="$DISPLAY" LANG=C.UTF-8 sh -c "cd $folder && exec mozeria" >"$shot.out" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name "^Mozeria$" >/dev/null 2>&1 && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.2
    done
    sleep 2
    import -window root -depth 8 "$shot" 2>/dev/null
    xdotool key Escape
    wait $pid
    status=$?
    cat "$shot.out"
    echo "status $status"
    exit $status
  ' _ "$top/user" "$folder" "$top/shot-${folder//\//_}.png" || { echo "FAIL: mozeria from $folder"; exit 1; }
  echo "screenshot: $top/shot-${folder//\//_}.png"
done
echo "ok"
