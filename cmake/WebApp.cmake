# The browser build's app: flumerush.js + .wasm, the resources packed into
# flumerush.data, and our own page, all in build/<preset>/site (serve that folder).
set(FLUME_SITE_DIR "${CMAKE_BINARY_DIR}/site")
set_target_properties(flumerush PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${FLUME_SITE_DIR}" SUFFIX ".js")
set_property(TARGET flumerush PROPERTY COMPILE_DEFINITIONS FLUME_RESOURCES_DIR="/resources")
# Clang 14 takes a routine that starts itself again after a wait for endless
# recursion; this comes after the targets' -Wall, so it holds.
foreach(target engine ${FLUME_GAME_FOLDERS} app flumerush)
  target_compile_options(${target} PRIVATE -Wno-infinite-recursion)
endforeach()

# What a phone downloads: tools/web/stage-resources.py (Debian's python3 with
# fontTools, both installed by tools/web/setup).
find_program(FLUME_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND "${FLUME_WEB_PYTHON}" -c "import fontTools.subset" RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools)
  message(FATAL_ERROR "${FLUME_WEB_PYTHON} cannot import fontTools: run tools/web/setup (it installs python3-fonttools)")
endif()
# The staged store is packed into site/flumerush.data (with its index), which the
# page unpacks; the level templates stay out of it, in site/levels, fetched as the
# game needs them. The script gzips both for the server.
set(FLUME_WEB_STAGE "${CMAKE_BINARY_DIR}/web-resources")
file(GLOB_RECURSE FLUME_WEB_RESOURCE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*")
# The effects ship as Ogg Vorbis, a ninth of their WAV size, written by the desktop
# build's sfxgen (build the release preset first; without it they ship as WAV).
set(FLUME_WEB_SFXGEN "${FLUME_NATIVE_BUILD}/sfxgen")
set(FLUME_WEB_OGG "${CMAKE_BINARY_DIR}/web-ogg")
if(EXISTS "${FLUME_WEB_SFXGEN}")
  set(FLUME_WEB_OGG_STEP COMMAND "${FLUME_WEB_SFXGEN}" --ogg "${FLUME_WEB_OGG}")
  set(FLUME_WEB_OGG_ARGS --ogg "${FLUME_WEB_OGG}")
else()
  message(WARNING "${FLUME_WEB_SFXGEN} is missing: the browser build's effects ship as WAV (build the release preset first)")
  set(FLUME_WEB_OGG_STEP)
  set(FLUME_WEB_OGG_ARGS)
  set(FLUME_WEB_SFXGEN)
endif()
add_custom_command(OUTPUT "${FLUME_WEB_STAGE}/.staged"
  ${FLUME_WEB_OGG_STEP}
  COMMAND "${FLUME_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web/stage-resources.py" ${FLUME_WEB_OGG_ARGS}
    "${CMAKE_SOURCE_DIR}/resources" "${FLUME_FONT_DIR}" "${FLUME_WEB_STAGE}" "${FLUME_SITE_DIR}"
  DEPENDS ${FLUME_WEB_RESOURCE_FILES} "${CMAKE_SOURCE_DIR}/tools/web/stage-resources.py" ${FLUME_WEB_SFXGEN}
  COMMENT "Staging the resources for the browser")
add_custom_target(web_resources DEPENDS "${FLUME_WEB_STAGE}/.staged")
add_dependencies(flumerush web_resources)

target_link_options(flumerush PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=1MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,callMain,UTF8ToString
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/tools/web/sdl-audio-deps.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=flume_sdl_audio_deps)

# The page and the gzipped copies a server sends to browsers that accept them.
set(FLUME_WEB_PAGE_COPIES)
foreach(f index.html flumerush-page.js flumerush-phone.js flumerush-page.css manifest.webmanifest)
  add_custom_command(OUTPUT "${FLUME_SITE_DIR}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/tools/web/page/${f}" "${FLUME_SITE_DIR}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/page/${f}")
  list(APPEND FLUME_WEB_PAGE_COPIES "${FLUME_SITE_DIR}/${f}")
endforeach()
# The home-screen icons, drawn by tools/web/make-icons.py.
set(FLUME_WEB_ICONS "${FLUME_SITE_DIR}/icon-192.png" "${FLUME_SITE_DIR}/icon-512.png" "${FLUME_SITE_DIR}/icon-maskable-512.png")
add_custom_command(OUTPUT ${FLUME_WEB_ICONS}
  COMMAND "${FLUME_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web/make-icons.py" "${FLUME_SITE_DIR}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/make-icons.py" COMMENT "Drawing the home-screen icons")
add_custom_target(web_page ALL DEPENDS ${FLUME_WEB_PAGE_COPIES} ${FLUME_WEB_ICONS})
add_custom_command(TARGET flumerush POST_BUILD
  COMMAND gzip -9 -k -f -n flumerush.js flumerush.wasm
  WORKING_DIRECTORY "${FLUME_SITE_DIR}" COMMENT "Compressing the site")
# Last, the service worker that keeps the site for offline play, stamped with the
# site's version on every build (a new version replaces the cached copy).
add_custom_target(web_service_worker ALL
  COMMAND "${FLUME_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web/stamp-service-worker.py"
    "${CMAKE_SOURCE_DIR}/tools/web/page/flumerush-sw.js" "${FLUME_SITE_DIR}"
  COMMENT "Stamping the service worker")
add_dependencies(web_service_worker flumerush web_page)

# The browser test: headless Chromium plays one seeded race through the page, and
# its report line must equal the desktop build's (FLUME_NATIVE_BUILD) for the same seed.
set(FLUME_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH "The desktop build the browser race is compared with")
enable_testing()
add_test(NAME browser_race
  COMMAND node "${CMAKE_SOURCE_DIR}/tools/web/browser-test.mjs" --site "${FLUME_SITE_DIR}" --seed 3
    --native "${FLUME_NATIVE_BUILD}/flumerush" --resources "${CMAKE_SOURCE_DIR}/resources" --out "${CMAKE_BINARY_DIR}/browser-test")
set_tests_properties(browser_race PROPERTIES TIMEOUT 900)
# The loading test: one loading screen to the menu at a phone's density, the UI at the
# canvas's full size, a plain message with Retry for each broken download, offline reloads.
add_test(NAME browser_loading
  COMMAND node "${CMAKE_SOURCE_DIR}/tools/web/loading-test.mjs" --site "${FLUME_SITE_DIR}" --out "${CMAKE_BINARY_DIR}/loading-test")
set_tests_properties(browser_loading PROPERTIES TIMEOUT 600)
# The page on a phone: typing the name through an on-screen keyboard, the notch,
# the back button, vibration and a second tab (headless Chromium, touch emulation).
add_test(NAME browser_phone
  COMMAND node "${CMAKE_SOURCE_DIR}/tools/web/phone-test.mjs" --site "${FLUME_SITE_DIR}" --out "${CMAKE_BINARY_DIR}/phone-test")
set_tests_properties(browser_phone PROPERTIES TIMEOUT 900)
