# The browser build: the same game sources with the browser's backends in src/platform (the *_web.cpp
# files) instead of the desktop's, linked against the libraries scripts/web.sh built into QUIVER_WEB_SYSROOT.
set(QUIVER_WEB_SYSROOT "${CMAKE_BINARY_DIR}/../sysroot" CACHE PATH "Libraries built for the browser")
set(QUIVER_WEB_SITE "${CMAKE_BINARY_DIR}/../site" CACHE PATH "Where the page is assembled")
set(QUIVER_WEB_DATA "${CMAKE_BINARY_DIR}/../data" CACHE PATH "Files packed into the page's file system")

file(GLOB_RECURSE QUIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM QUIVER_SOURCES ${CMAKE_SOURCE_DIR}/src/main.cpp)
# Desktop backends the browser replaces, and the study runner (worker processes).
foreach(desktop platform/http_client platform/midi_render platform/font_files platform/frame_loop
                platform/background_job platform/storage_sync)
  list(REMOVE_ITEM QUIVER_SOURCES ${CMAKE_SOURCE_DIR}/src/${desktop}.cpp)
endforeach()

add_library(quiver_core STATIC ${QUIVER_SOURCES})
target_include_directories(quiver_core BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/cmake/web-compat)
target_include_directories(quiver_core PUBLIC ${CMAKE_SOURCE_DIR}/src ${QUIVER_WEB_SYSROOT}/include
                                              ${QUIVER_WEB_SYSROOT}/include/SDL2)
# The toolchain's C++ library keeps coroutines under std::experimental (see web-compat/coroutine).
target_compile_options(quiver_core PRIVATE -Wall -Wextra -Wno-deprecated-experimental-coroutine)
target_compile_definitions(quiver_core PUBLIC FMT_HEADER_ONLY
  QUIVER_SOURCE_DIR="/" PRIVATE QUIVER_BUILD_DIR="/" QUIVER_INSTALL_DATADIR="/assets")
set(QUIVER_WEB_LIBS SDL2_ttf SDL2_image SDL2_mixer SDL2 freetype box2d sqlite3)
foreach(lib ${QUIVER_WEB_LIBS})
  if(NOT EXISTS ${QUIVER_WEB_SYSROOT}/lib/lib${lib}.a)
    message(FATAL_ERROR "lib${lib}.a is missing from ${QUIVER_WEB_SYSROOT}/lib: run scripts/web.sh")
  endif()
  target_link_libraries(quiver_core PUBLIC ${QUIVER_WEB_SYSROOT}/lib/lib${lib}.a)
endforeach()

add_executable(quiver src/main.cpp)
target_compile_options(quiver PRIVATE -Wall -Wextra -Wno-deprecated-experimental-coroutine)
target_compile_definitions(quiver PRIVATE QUIVER_VERSION="${PROJECT_VERSION}")
target_link_libraries(quiver PRIVATE quiver_core)
set_target_properties(quiver PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${QUIVER_WEB_SITE})
target_link_options(quiver PRIVATE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFETCH=1
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sMODULARIZE=0 -sENVIRONMENT=web
  -sDYNCALLS=1 "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','dynCall']"
  --preload-file ${QUIVER_WEB_DATA}@/)
