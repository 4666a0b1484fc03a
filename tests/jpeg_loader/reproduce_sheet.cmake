# Runs the sheet maker into OUT and checks that it makes the favicons.jpg that
# is committed (EXPECTED): the same picture, decoded pixels compared by
# COMPARE within what JPEG leaves to a library's version, not the bytes.
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE status OUTPUT_VARIABLE report)
message(STATUS "${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_favicons failed (${status})")
endif()
execute_process(COMMAND ${COMPARE} ${OUT} ${EXPECTED} RESULT_VARIABLE different OUTPUT_VARIABLE compared)
message(STATUS "${compared}")
if(different)
  message(FATAL_ERROR "${EXPECTED} is not what tools/make_favicons makes; "
                      "run build/tools/make_favicons/make_favicons from the top folder and commit favicons.jpg")
endif()
