# The browser build's libraries: SDL2, SDL2_mixer and Bullet built for WebAssembly
# by tools/web/setup into FLUME_WEB_PREFIX, under the target names the desktop
# build gets from pkg-config; GL comes from emscripten itself (WebGL 2), and the
# header-only libraries from the machine's own packages.
set(FLUME_WEB_PREFIX "/opt/flume-web" CACHE PATH "Where tools/web/setup put the WebAssembly libraries")
foreach(lib SDL2 SDL2_mixer BulletDynamics BulletCollision LinearMath)
  if(NOT EXISTS "${FLUME_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "${FLUME_WEB_PREFIX}/lib/lib${lib}.a is missing: run tools/web/setup first")
  endif()
endforeach()

function(flume_web_library name includes libraries)
  add_library(${name} INTERFACE IMPORTED)
  set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${includes})
  set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${libraries})
endfunction()
set(lib "${FLUME_WEB_PREFIX}/lib")
flume_web_library(PkgConfig::SDL2 "${FLUME_WEB_PREFIX}/include;${FLUME_WEB_PREFIX}/include/SDL2" "${lib}/libSDL2.a")
flume_web_library(PkgConfig::SDL2_MIXER "${FLUME_WEB_PREFIX}/include" "${lib}/libSDL2_mixer.a;PkgConfig::SDL2")
flume_web_library(PkgConfig::BULLET "${FLUME_WEB_PREFIX}/include/bullet"
  "${lib}/libBulletDynamics.a;${lib}/libBulletCollision.a;${lib}/libLinearMath.a")
flume_web_library(PkgConfig::EPOXY "${CMAKE_SOURCE_DIR}/tools/web/include" "")

# Header-only libraries from /usr/include, without the rest of the host's headers.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir nlohmann glm stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/setup first")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${host_headers}")

# Exceptions are caught (bad data is reported, not fatal); no threads (see
# Resources::RunAsync); routines hand over to each other by tail calls.
# Clang 14 knows neither GCC's warning names nor C++20's <coroutine> (see the
# shim below); its false alarm on routines is silenced in WebApp.cmake.
add_compile_options(-fexceptions -mtail-call -Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

# Standard headers the browser's libc++ 13 spells differently (<coroutine>).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/tools/web/include/std")
