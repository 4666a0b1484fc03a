# Pixel format converters: the references, a portable version on 64-bit
# words, and on x86-64 an SSE2, an SSSE3 and an AVX2 version, the best of
# them chosen once at start-up. The SSSE3 and AVX2 files alone are built for
# their instruction sets; they run only where the processor has them.
set(converters_sources converters.cpp converters_reference.cpp converters_portable.cpp
    select_converter.cpp)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  list(APPEND converters_sources converters_sse2.cpp converters_ssse3.cpp converters_avx2.cpp)
  set_source_files_properties(converters_ssse3.cpp PROPERTIES COMPILE_OPTIONS -mssse3)
  set_source_files_properties(converters_avx2.cpp PROPERTIES COMPILE_OPTIONS -mavx2)
endif()
add_library(converters STATIC ${converters_sources})
target_include_directories(converters PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(converters PUBLIC mozeria_common)
