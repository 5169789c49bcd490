# Settings of the browser build, configured by scripts/build-web.sh with emcmake and
# -DMINIGOLF_WEB_PREFIX=<the libraries built for wasm>.
if(NOT MINIGOLF_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DMINIGOLF_WEB_PREFIX (use scripts/build-web.sh)")
endif()
set(MINIGOLF_TESTS OFF CACHE BOOL "" FORCE)
set(MINIGOLF_BENCH OFF CACHE BOOL "" FORCE)

# Every library comes from the prefix, found by its pkg-config or CMake package files.
list(APPEND CMAKE_FIND_ROOT_PATH "${MINIGOLF_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${MINIGOLF_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${MINIGOLF_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The game throws and catches; wasm needs it asked for. The C++ library's gaps (experimental
# coroutines, no bit_cast) are filled by the headers in app/web/compat.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/compat")
# EM_ASM's JavaScript names its arguments $0, $1...; coroutines come from std::experimental.
target_compile_options(minigolf_warnings INTERFACE -Wno-dollar-in-identifier-extension -Wno-deprecated-experimental-coroutine)

# minigolf_web_page(TARGET): links TARGET as the page's script, wasm and preloaded data.
function(minigolf_web_page target)
  set(web "${CMAKE_SOURCE_DIR}/app/web")
  find_file(MINIGOLF_FONT_REGULAR Comfortaa-Regular.ttf PATHS /usr/share/fonts/truetype/comfortaa NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_file(MINIGOLF_FONT_BOLD Comfortaa-Bold.ttf PATHS /usr/share/fonts/truetype/comfortaa NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_file(MINIGOLF_FONT_ICONS MaterialIcons-Regular.ttf PATHS /usr/share/fonts/truetype/material-design-icons-iconfont
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
    # SDL's JavaScript calls these; the frozen emscripten cache cannot add them on its own.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json"
    "-sEXPORTED_RUNTIME_METHODS=@${web}/runtime-methods.json"
    --pre-js "${web}/pre.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
    "--preload-file=${MINIGOLF_FONT_REGULAR}@/usr/share/fonts/Comfortaa-Regular.ttf"
    "--preload-file=${MINIGOLF_FONT_BOLD}@/usr/share/fonts/Comfortaa-Bold.ttf"
    "--preload-file=${MINIGOLF_FONT_ICONS}@/usr/share/fonts/MaterialIcons-Regular.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/pre.js")
endfunction()
