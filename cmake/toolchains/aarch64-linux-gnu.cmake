# A cross build for 64-bit ARM on a Debian machine of another processor:
# Debian's aarch64-linux-gnu cross compilers (crossbuild-essential-arm64),
# the :arm64 development packages beside the machine's own (multiarch, no
# sysroot), and qemu's user-mode emulator for the build's own tools and the
# tests (see cmake/cross_build.cmake).
#   cmake -S . -B build-arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config reads the arm64 packages' .pc files only, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# No binfmt registration is assumed: what the build runs goes through qemu by
# name. Chosen once; -DCMAKE_CROSSCOMPILING_EMULATOR=... overrides it.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(MOZERIA_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
  if(MOZERIA_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MOZERIA_QEMU_AARCH64} CACHE FILEPATH "Runs arm64 programs on this machine")
  endif()
endif()
