# The browser build's app: flumerush.js + .wasm, the resources packed into
# flumerush.data, and our own page, all in build/<preset>/site (serve that folder).
set(FLUME_SITE_DIR "${CMAKE_BINARY_DIR}/site")
set_target_properties(flumerush PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${FLUME_SITE_DIR}" SUFFIX ".js")
set_property(TARGET flumerush PROPERTY COMPILE_DEFINITIONS FLUME_RESOURCES_DIR="/resources")
# Clang 14 takes a routine that starts itself again after a wait for endless
# recursion; this comes after the targets' -Wall, so it holds.
foreach(target engine game app flumerush)
  target_compile_options(${target} PRIVATE -Wno-infinite-recursion)
endforeach()

# What a phone downloads: tools/web/stage-resources.py (Debian's python3 with
# fontTools, both installed by tools/web/setup).
find_program(FLUME_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND "${FLUME_WEB_PYTHON}" -c "import fontTools.subset" RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools)
  message(FATAL_ERROR "${FLUME_WEB_PYTHON} cannot import fontTools: run tools/web/setup (it installs python3-fonttools)")
endif()
set(FLUME_WEB_STAGE "${CMAKE_BINARY_DIR}/web-resources")
file(GLOB_RECURSE FLUME_WEB_RESOURCE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*")
add_custom_command(OUTPUT "${FLUME_WEB_STAGE}/.staged"
  COMMAND "${FLUME_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web/stage-resources.py"
    "${CMAKE_SOURCE_DIR}/resources" "${FLUME_FONT_DIR}" "${FLUME_WEB_STAGE}"
  DEPENDS ${FLUME_WEB_RESOURCE_FILES} "${CMAKE_SOURCE_DIR}/tools/web/stage-resources.py"
  COMMENT "Staging the resources for the browser")
add_custom_target(web_resources DEPENDS "${FLUME_WEB_STAGE}/.staged")
add_dependencies(flumerush web_resources)

target_link_options(flumerush PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=1MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,callMain,UTF8ToString
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/tools/web/sdl-audio-deps.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=flume_sdl_audio_deps
  "SHELL:--preload-file ${FLUME_WEB_STAGE}@/resources" "SHELL:--exclude-file *.staged")
set_property(TARGET flumerush APPEND PROPERTY LINK_DEPENDS "${FLUME_WEB_STAGE}/.staged")

# The page and the gzipped copies a server sends to browsers that accept them.
set(FLUME_WEB_PAGE_COPIES)
foreach(f index.html flumerush-page.js flumerush-phone.js flumerush-page.css)
  add_custom_command(OUTPUT "${FLUME_SITE_DIR}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/tools/web/page/${f}" "${FLUME_SITE_DIR}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/page/${f}")
  list(APPEND FLUME_WEB_PAGE_COPIES "${FLUME_SITE_DIR}/${f}")
endforeach()
add_custom_target(web_page ALL DEPENDS ${FLUME_WEB_PAGE_COPIES})
add_custom_command(TARGET flumerush POST_BUILD
  COMMAND gzip -9 -k -f -n flumerush.js flumerush.wasm flumerush.data
  WORKING_DIRECTORY "${FLUME_SITE_DIR}" COMMENT "Compressing the site")

# The browser test: headless Chromium plays one seeded race through the page, and
# its report line must equal the desktop build's (FLUME_NATIVE_BUILD) for the same seed.
set(FLUME_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH "The desktop build the browser race is compared with")
enable_testing()
add_test(NAME browser_race
  COMMAND node "${CMAKE_SOURCE_DIR}/tools/web/browser-test.mjs" --site "${FLUME_SITE_DIR}" --seed 3
    --native "${FLUME_NATIVE_BUILD}/flumerush" --resources "${CMAKE_SOURCE_DIR}/resources" --out "${CMAKE_BINARY_DIR}/browser-test")
set_tests_properties(browser_race PROPERTIES TIMEOUT 900)
# The page on a phone: typing the name through an on-screen keyboard, the notch,
# the back button, vibration and a second tab (headless Chromium, touch emulation).
add_test(NAME browser_phone
  COMMAND node "${CMAKE_SOURCE_DIR}/tools/web/phone-test.mjs" --site "${FLUME_SITE_DIR}" --out "${CMAKE_BINARY_DIR}/phone-test")
set_tests_properties(browser_phone PROPERTIES TIMEOUT 900)
