# Runs the sheet maker into OUT and checks that it makes the favicons.jpg that
# is committed (EXPECTED): the same picture, decoded pixels compared by
# COMPARE within what JPEG leaves to a library's version, not the bytes.
execute_process(COMMAND ${TOOL} --out ${OUT} RESULT_VARIABLE status OUTPUT_VARIABLE report)
message(STATUS "${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the sheet tool failed (${status})")
endif()
execute_process(COMMAND ${COMPARE} ${OUT} ${EXPECTED} RESULT_VARIABLE different OUTPUT_VARIABLE compared)
message(STATUS "${compared}")
if(different)
  message(FATAL_ERROR "${EXPECTED} is not what the sheet tool makes; "
                      "run build/tools/make_favicons/mozeria-make-sheet --out favicons.jpg from the top folder and commit it")
endif()
