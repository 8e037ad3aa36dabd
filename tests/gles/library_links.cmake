# Checks what the game library needs at run time: the drawing (GL ES), picture and text
# (SDL2_image, SDL2_ttf) and HTTP (libcurl) backends, and no mixer and no EGL (sound goes
# to the Java part, the context is the Java part's).
# Variables: READELF, LIBRARY.

foreach(var READELF LIBRARY)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "library_links.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND "${READELF}" -d "${LIBRARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the dynamic section of ${LIBRARY}")
endif()
foreach(needed libGLESv2 libcurl libSDL2_image libSDL2_ttf)
  if(NOT dynamic MATCHES "NEEDED[^\n]*\\[${needed}[.-]")
    message(FATAL_ERROR "${LIBRARY} does not link ${needed}:\n${dynamic}")
  endif()
endforeach()
foreach(unwanted libSDL2_mixer libEGL)
  if(dynamic MATCHES "NEEDED[^\n]*\\[${unwanted}[.-]")
    message(FATAL_ERROR "${LIBRARY} links ${unwanted}:\n${dynamic}")
  endif()
endforeach()
message(STATUS "${LIBRARY} links its device backends")
