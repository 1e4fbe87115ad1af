# The browser build's libraries: built for WebAssembly from Debian's source
# packages by tools/web/build_libraries.sh into ZOO_WEB_LIBRARIES, and given
# the names the desktop build finds them by, so that every other folder links
# the same way on both.
set(ZOO_WEB_LIBRARIES "" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT EXISTS "${ZOO_WEB_LIBRARIES}/built")
  message(FATAL_ERROR "no browser libraries in '${ZOO_WEB_LIBRARIES}': run ./zoo.sh web")
endif()

function(zoo_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files "${ZOO_WEB_LIBRARIES}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ZOO_WEB_LIBRARIES}/include;${ZOO_WEB_LIBRARIES}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

zoo_web_library(SQLite::SQLite3 sqlite3)
zoo_web_library(PkgConfig::SDL2 SDL2_image SDL2_mixer SDL2)
zoo_web_library(PkgConfig::DEFLATE deflate)
