# The fast kernels: which source files need an x86-64 processor, decided
# here once for the mosaic, the converters, the camera crop and the
# presents' stretch (platform/core). Each module
# lists its scalar files as usual and its fast files through
# mozeria_fast_kernels(); the scalar kernels run on any processor and are
# replaced at run time by the fast ones the processor has (cpu_features.h).
option(MOZERIA_SCALAR_KERNELS "Build the scalar kernels only: no SSE2 or AVX2 file is compiled" OFF)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT MOZERIA_SCALAR_KERNELS)
  set(MOZERIA_X86_KERNELS ON)
else()
  set(MOZERIA_X86_KERNELS OFF)
endif()
message(STATUS "Fast kernels: ${MOZERIA_X86_KERNELS} (x86-64 SSE2 and AVX2); scalar kernels only: ${MOZERIA_SCALAR_KERNELS}")

# mozeria_fast_kernels(<target> [SSE2 <file>...] [AVX2 <file>...])
# Adds the files to <target> when the x86 kernels are built, the AVX2 ones
# alone built with -mavx2 (SSE2 is in every x86-64 processor), and tells the
# target's own sources so with MOZERIA_X86_KERNELS=1; else adds nothing.
function(mozeria_fast_kernels target)
  cmake_parse_arguments(PARSE_ARGV 1 kernels "" "" "SSE2;AVX2")
  if(NOT MOZERIA_X86_KERNELS)
    return()
  endif()
  target_sources(${target} PRIVATE ${kernels_SSE2} ${kernels_AVX2})
  if(kernels_AVX2)
    set_source_files_properties(${kernels_AVX2} PROPERTIES COMPILE_OPTIONS -mavx2)
  endif()
  target_compile_definitions(${target} PRIVATE MOZERIA_X86_KERNELS=1)
endfunction()
