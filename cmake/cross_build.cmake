# What the build runs of its own (the icon header's maker; the programs whose
# --help help2man turns into man pages) and what the tests start: the built
# files themselves, or in a cross build the same through the emulator that
# CMAKE_CROSSCOMPILING_EMULATOR names (qemu's user mode; no binfmt
# registration is assumed). CMake puts the emulator in front of a target
# named by itself as a COMMAND (add_custom_command, add_test,
# gtest_discover_tests); whatever runs a target by its path takes the path
# that mozeria_runnable() gives instead.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "A cross build runs programs it builds (the icon header's maker, help2man on the "
          "programs for their man pages): give CMAKE_CROSSCOMPILING_EMULATOR, for example "
          "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/qemu-aarch64-static (qemu-user-static)")
endif()

# The emulator as words of a shell command, each quoted.
set(MOZERIA_EMULATOR_WORDS "")
foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  string(APPEND MOZERIA_EMULATOR_WORDS "'${word}' ")
endforeach()

# One command that runs any program built for the target on the build
# machine, for tests that run installed files rather than targets; empty in
# a build for this machine.
set(MOZERIA_EMULATOR "")
if(CMAKE_CROSSCOMPILING)
  set(MOZERIA_EMULATOR ${PROJECT_BINARY_DIR}/emulated/emulator)
  file(GENERATE OUTPUT ${MOZERIA_EMULATOR} CONTENT "#!/bin/sh\nexec ${MOZERIA_EMULATOR_WORDS}\"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# mozeria_runnable(<target> <variable>): sets <variable> to a path that runs
# <target> on the build machine: the target's file, or in a cross build a
# script of the same name in <build>/emulated/ that starts it through the
# emulator (so that help2man, which names a page after its program, and
# tests that exec a path need nothing else).
function(mozeria_runnable target variable)
  if(NOT CMAKE_CROSSCOMPILING)
    set(${variable} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(script ${PROJECT_BINARY_DIR}/emulated/$<TARGET_FILE_NAME:${target}>)
  set(${variable} ${script} PARENT_SCOPE)
  # Written once, however many folders ask for it.
  get_property(written GLOBAL PROPERTY mozeria_runnable_${target})
  if(written)
    return()
  endif()
  set_property(GLOBAL PROPERTY mozeria_runnable_${target} TRUE)
  file(GENERATE OUTPUT ${script}
       CONTENT "#!/bin/sh\nexec ${MOZERIA_EMULATOR_WORDS}'$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
