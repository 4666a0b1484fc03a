#!/usr/bin/env bash
# Mozeria for 64-bit ARM, from this machine: in a Debian 12 root of its own
# (debootstrap, as root), with Debian's cross compilers and the :arm64
# development packages, it cross-builds the program, its tools, tests and
# benchmarks (cmake/toolchains/aarch64-linux-gnu.cmake), and runs every test
# that needs no X server under qemu-aarch64-static (qemu's user mode, named
# explicitly: no binfmt registration is needed). Says how long each step took
# and which tests ran.
#   cross_arm64.sh [--package] [folder]
#     folder     default: build-arm64/ here. The root is kept there (root/)
#                and used again, with its packages and the build (root/build):
#                a second run copies and builds only what changed.
#     --package  then also dpkg-buildpackage -aarm64 -Pcross,nocheck in the
#                root: the arm64 .deb, copied to the folder.
# Environment: JOBS (default 8), the build's and the tests' parallelism.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
package=no
if [ "${1:-}" = --package ]; then package=yes; shift; fi
top=${1:-$here/build-arm64}
jobs=${JOBS:-8}
[ "$(id -u)" -eq 0 ] || { echo "cross_arm64.sh: run as root (debootstrap, chroot)" >&2; exit 1; }
"$here/scripts/setup.sh" package
command -v unshare >/dev/null && command -v ip >/dev/null ||
  { echo "cross_arm64.sh: needs unshare (util-linux) and ip (iproute2)" >&2; exit 1; }
mkdir -p "$top"
top=$(cd "$top" && pwd)
root=$top/root
timings=()
step_start() { echo "== $1"; step_name=$1; step_began=$(date +%s); }
step_end() { timings+=("$(printf '%-34s %5d s' "$step_name" $(($(date +%s) - step_began)))"); }

# in_root [--offline] <command>...: runs the command in the root as root,
# with a clean environment, the kernel's file systems mounted in a mount
# namespace of its own (so they go away with it, however the script ends,
# and no mount of this machine's points into the root); --offline in a
# network namespace of its own too (only a loopback), so that no test meets
# this machine's servers (abstract sockets cross a chroot).
in_root() {
  local net=()
  if [ "$1" = --offline ]; then net=(--net); shift; fi
  unshare --mount --fork "${net[@]}" bash -c '
    set -e
    root=$1 offline=$2; shift 2
    [ "$offline" = 0 ] || ip link set lo up
    mount -t proc proc "$root/proc"
    mount --bind /dev "$root/dev"
    mount -t devpts devpts "$root/dev/pts" -o newinstance,ptmxmode=0666
    mount -t tmpfs tmpfs "$root/dev/shm"
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
  ' _ "$root" "${#net[@]}" "$@"
}
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends -o DPkg::Lock::Timeout=600)

# 1. The root: Debian 12 from this machine's mirror, as its apt sources name it.
if [ ! -x "$root/usr/bin/apt-get" ]; then
  step_start "debootstrap bookworm"
  mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)\/*$/\1/p; s/^deb \([^ ]*\/debian\)\/* bookworm .*/\1/p' \
             /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1 || true)
  [ -n "$mirror" ] || { echo "cross_arm64.sh: no Debian mirror in this machine's apt sources" >&2; exit 1; }
  rm -rf "$root" "$root.partial"
  debootstrap --variant=minbase bookworm "$root.partial" "$mirror" >"$top/debootstrap.log" 2>&1 ||
    { tail -n 20 "$top/debootstrap.log" >&2; echo "cross_arm64.sh: debootstrap failed (log: $top/debootstrap.log)" >&2; exit 1; }
  mv "$root.partial" "$root"
  step_end
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# 2. The source, as this tree stands (the files git tracks or would track).
# Only files whose content or executable bit changed since the last run are copied,
# and they take the time of the copy, so the build redoes what changed and
# nothing else, whatever times the tree's files have (another checkout's
# older files are still seen as changed).
step_start "source copied"
src=$root/src/mozeria
mkdir -p "$src"
declare -A listed=()
copied=0
while IFS= read -r -d '' file; do
  [ -e "$here/$file" ] || continue  # deleted since the last commit
  listed[$file]=1
  if ! cmp -s "$here/$file" "$src/$file" || { [ -x "$here/$file" ] && [ ! -x "$src/$file" ]; } ||
     { [ ! -x "$here/$file" ] && [ -x "$src/$file" ]; }; then
    mkdir -p "$(dirname "$src/$file")"
    cp --preserve=mode "$here/$file" "$src/$file"
    copied=$((copied + 1))
  fi
done < <(cd "$here" && git ls-files -z --cached --others --exclude-standard)
while IFS= read -r -d '' file; do
  [ -n "${listed[$file]:-}" ] || rm -f "$src/$file"
done < <(cd "$src" && find . -type f -printf '%P\0')
echo "  $copied of ${#listed[@]} files copied"
step_end

# 3. The packages: what debian/control builds the package with, for arm64
# (apt-get build-dep sorts out which are the build machine's tools and which
# arm64 libraries), the emulator, and what the tests need beyond the
# package's build: their frameworks and the GStreamer plugins and SVG loader
# they load, for arm64; the tools they check files with, the machine's own.
step_start "packages (apt-get)"
if ! in_root dpkg --print-foreign-architectures | grep -qx arm64; then
  in_root dpkg --add-architecture arm64
fi
in_root "${apt[@]}" update >"$top/apt.log" 2>&1
test_packages=(libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64 libxtst-dev:arm64
               gstreamer1.0-plugins-base:arm64 gstreamer1.0-plugins-good:arm64 librsvg2-common:arm64
               appstream desktop-file-utils imagemagick librsvg2-bin procps)
if ! in_root sh -c "cd /src/mozeria && ${apt[*]} build-dep -a arm64 -P cross,nocheck ./ &&
                    ${apt[*]} install crossbuild-essential-arm64 dpkg-dev ${test_packages[*]}" >>"$top/apt.log" 2>&1; then
  tail -n 30 "$top/apt.log" >&2
  echo "cross_arm64.sh: installing the packages failed (log: $top/apt.log)" >&2
  exit 1
fi
# The arm64 packages' triggers that run arm64 programs cannot run them (no
# binfmt): gdk-pixbuf's list of its loaders, which the sheet tool's tests
# read BMP, GIF, ICO and SVG files through, is made through the emulator.
in_root qemu-aarch64-static /usr/lib/aarch64-linux-gnu/gdk-pixbuf-2.0/gdk-pixbuf-query-loaders --update-cache
echo "$(in_root dpkg-query -W -f='${Architecture}\n' | sort | uniq -c | tr -s ' ' | tr '\n' ' ')packages in the root (by architecture)"
step_end

# 4. The cross build: the program, its tools, the tests and the benchmarks.
step_start "cross build (cmake, -j$jobs)"
if ! in_root --offline sh -c "cmake -S /src/mozeria -B /build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       --toolchain /src/mozeria/cmake/toolchains/aarch64-linux-gnu.cmake \
       -DMOZERIA_TESTS=ON -DMOZERIA_BENCH=ON && cmake --build /build -j$jobs" >"$top/build.log" 2>&1; then
  tail -n 40 "$top/build.log" >&2
  echo "cross_arm64.sh: the cross build failed (log: $top/build.log)" >&2
  exit 1
fi
echo "  build/mozeria: $(readelf -h "$root/build/mozeria" | sed -n 's/^ *Machine: *//p')"
step_end

# 5. The tests that need no X server (label x11), under the emulator. The
# package check is left out: it builds this machine's package, not arm64's.
step_start "tests under qemu (ctest -LE x11)"
tests_ok=yes
in_root --offline ctest --test-dir /build -LE 'x11|package' -j "$jobs" --output-on-failure \
  >"$top/ctest.log" 2>&1 || tests_ok=no
step_end
grep -E '^ *[0-9]+/[0-9]+ Test' "$top/ctest.log" | sed 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: //' | sort >"$top/tests.txt" || true
grep -E 'tests passed|Total Test time' "$top/ctest.log" || true
sed -n '/The following tests did not run/,/^$/p' "$top/ctest.log"
if [ "$tests_ok" = no ]; then
  sed -n '/The following tests FAILED/,$p' "$top/ctest.log"
fi

# 6. The Debian package for arm64, on request.
if [ "$package" = yes ]; then
  step_start "dpkg-buildpackage -aarm64"
  package_ok=yes
  in_root --offline sh -c "rm -rf /src/pkg && cp -a /src/mozeria /src/pkg && cd /src/pkg &&
      DEB_BUILD_OPTIONS='nocheck parallel=$jobs' dpkg-buildpackage -us -uc -b -aarm64 -Pcross,nocheck" \
      >"$top/dpkg-buildpackage.log" 2>&1 || package_ok=no
  step_end
  if [ "$package_ok" = yes ]; then
    cp "$root"/src/mozeria_*_arm64.deb "$top/"
    ls -l "$top"/mozeria_*_arm64.deb
    dpkg-deb --field "$top"/mozeria_*_arm64.deb Architecture Depends
  else
    tail -n 40 "$top/dpkg-buildpackage.log"
    echo "FAIL: dpkg-buildpackage -aarm64 (log: $top/dpkg-buildpackage.log)"
  fi
fi

echo "== times"
printf '%s\n' "${timings[@]}"
echo "tests: $top/tests.txt, their output: $top/ctest.log"
[ "$tests_ok" = yes ] && [ "${package_ok:-yes}" = yes ] || exit 1
echo "ok"
