# Compiles the Java stand-ins and the launcher at test time, each into its own folder so
# that the stand-ins stay off the launcher's class path.
# Variables: JAVAC, SOURCE_DIR (tests/java), OUT_DIR.

foreach(var JAVAC SOURCE_DIR OUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compile_java.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT_DIR}/classes" "${OUT_DIR}/launcher")

foreach(part classes:src launcher:launcher)
  string(REPLACE ":" ";" pair "${part}")
  list(GET pair 0 out)
  list(GET pair 1 in)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${in}/*.java")
  execute_process(
    COMMAND "${JAVAC}" -encoding UTF-8 -Xlint:all -d "${OUT_DIR}/${out}" ${sources}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "javac failed for ${in}/ (${result})")
  endif()
endforeach()
