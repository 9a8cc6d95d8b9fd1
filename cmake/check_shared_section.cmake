# Fails the build when the program's .shr section is missing or not marked shared.
# Called as: cmake -DOBJDUMP=<objdump> -DEXE=<program> -P check_shared_section.cmake
execute_process(COMMAND ${OBJDUMP} -h ${EXE} OUTPUT_VARIABLE sections RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${EXE}")
endif()
if(NOT sections MATCHES "\\.shr[^\n]*\n[^\n]*SHARED")
  message(FATAL_ERROR "${EXE}: the .shr section is missing or not shared")
endif()
