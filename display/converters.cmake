add_library(converters STATIC converters.cpp converters_reference.cpp select_converter.cpp)
target_include_directories(converters PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(converters PUBLIC mozeria_common)
