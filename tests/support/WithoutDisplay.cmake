# cmake -DPROGRAM=... -DOPTION=--help|--version -DEXPECT=regex -P WithoutDisplay.cmake
# Runs PROGRAM OPTION with no display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM): it must
# exit 0 and print standard output that matches EXPECT.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
execute_process(COMMAND ${PROGRAM} ${OPTION} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${OPTION}: exit ${status}\n${out}${err}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "${PROGRAM} ${OPTION}: the output does not match \"${EXPECT}\":\n${out}${err}")
endif()
message(STATUS "${PROGRAM} ${OPTION}:\n${out}")
