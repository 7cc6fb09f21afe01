# A Windows program of the kit run under Wine from a terminal (a pseudo
# terminal made by script(1)): Wine makes the terminal the program's console,
# with the program its only process, which looks like a window of its own.
# The window rule must not hold it open there: the run ends at once, prints
# its text and no "Press Enter" line. Its standard output goes to a file
# (the terminal would draw the text one letter at a time); its input stays
# the terminal.
#   cmake -D RUNNER=<wine-run.sh> -D PROGRAM=<texsplit.exe> -D OUT=<file> -P TerminalRunDoesNotWait.cmake
find_program(SCRIPT script REQUIRED)
file(REMOVE ${OUT})
execute_process(
  COMMAND ${SCRIPT} -qec "${RUNNER} ${PROGRAM} --help >${OUT}" /dev/null
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE terminal
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run in a terminal ended with '${status}':\n${terminal}")
endif()
file(READ ${OUT} output)
if(NOT output MATCHES "Usage: texsplit")
  message(FATAL_ERROR "the run printed no usage text (does Wine run here?):\n${output}")
endif()
if(output MATCHES "Press Enter")
  message(FATAL_ERROR "the run in a terminal held its window open:\n${output}")
endif()
