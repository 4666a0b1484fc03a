# What a desktop's launcher expects of the program: its windows carry the
# application id as their class and the program's icon, and a start from the
# menu that ends in an error shows the error in a dialog.
target_compile_definitions(platform_real PRIVATE MOZERIA_APP_ID="${MOZERIA_APP_ID}")
target_sources(platform_real PRIVATE ${CMAKE_CURRENT_LIST_DIR}/real/program_icon_sdl.cpp)
