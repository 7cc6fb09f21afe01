# Fails when PROGRAM carries registry code: a symbol of a registry call (our
# layer's, or an import of the system's) or of the registry file. CONTROL,
# a program that must carry it, proves the symbols can be seen at all.
#   cmake -D NM=<nm> -D PROGRAM=<file> -D CONTROL=<file> -P NoRegistryCode.cmake
set(pattern "Reg(OpenKey|QueryValue|CreateKey|SetValue|CloseKey)|RegistryText|regfile")
foreach(file IN ITEMS ${PROGRAM} ${CONTROL})
  execute_process(COMMAND ${NM} ${file} OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} ${file} failed: ${errors}")
  endif()
  string(REGEX MATCHALL "[^\n]*(${pattern})[^\n]*" found "${symbols}")
  if(file STREQUAL PROGRAM AND found)
    list(JOIN found "\n" found)
    message(FATAL_ERROR "${file} carries registry code:\n${found}")
  endif()
  if(file STREQUAL CONTROL AND NOT found)
    message(FATAL_ERROR "no registry symbol seen in ${file}: the check sees nothing")
  endif()
endforeach()
