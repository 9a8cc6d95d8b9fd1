# The browser build (make web): the program and the layer compiled by emscripten into
# build-web/, with the web entry of the driver table (src/platform/backend/web) in place of
# the desktop's and the test harness's. The desktop backends and the libraries they open are
# left out.
file(GLOB_RECURSE TB_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER TB_PLATFORM_SOURCES EXCLUDE REGEX
     "src/platform/(entry|harness|demo|fontbake)/|backend/(sdl|headless|cups|fluidsynth)/|gdi/(lib[a-z]+|fonts|pdf_sheet)\\.cpp|kernel/(ofd_lock|remote_window)\\.cpp")
# The web entry keeps the SDL entry's real clock (no SDL in it).
list(APPEND TB_PLATFORM_SOURCES src/platform/backend/sdl/clock.cpp)

# The text: glyphs rendered by the desktop build's fonts (TB_BAKE_FONTS, its tb_bake_fonts).
if(NOT TB_BAKE_FONTS)
  message(FATAL_ERROR "TB_BAKE_FONTS names the desktop build's tb_bake_fonts (make web)")
endif()
add_custom_command(
  OUTPUT ${TB_GEN}/baked_fonts.cpp
  COMMAND ${TB_BAKE_FONTS} ${CMAKE_SOURCE_DIR}/resources/web/fonts.txt ${TB_GEN}/baked_fonts.cpp
  DEPENDS ${TB_BAKE_FONTS} ${CMAKE_SOURCE_DIR}/resources/web/fonts.txt
  COMMENT "Rendering the fonts"
  VERBATIM)
list(APPEND TB_PLATFORM_SOURCES ${TB_GEN}/baked_fonts.cpp)

set(TB_WEB_FLAGS -pthread)
add_compile_options(-Wall -Wextra ${TB_WEB_FLAGS})

set(TB_RCEMBED_FLAVOUR --wasm)
include(cmake/resources.cmake)

add_library(tb_platform STATIC ${TB_PLATFORM_SOURCES})
target_include_directories(tb_platform PUBLIC src/platform/include PRIVATE src/platform)
target_link_libraries(tb_platform PUBLIC tb_resources)

add_library(tb_game STATIC ${TB_GAME_SOURCES})
target_include_directories(tb_game PUBLIC src PRIVATE ${TB_GEN}/include)
add_dependencies(tb_game tb_assets)
target_link_libraries(tb_game PUBLIC tb_platform)

# The first-run content: the six pages and the tune, copied into the saved folder when absent.
set(TB_WEB_SEED ${CMAKE_BINARY_DIR}/seed)
add_custom_command(
  OUTPUT ${TB_WEB_SEED}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TB_WEB_SEED}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TB_WEB_SEED}
  COMMAND sh -c "cp ${TB_GEN}/pages/*.TB3 ${TB_GEN}/music/*.mid ${TB_WEB_SEED}/"
  COMMAND ${CMAKE_COMMAND} -E touch ${TB_WEB_SEED}.stamp
  DEPENDS ${TB_ASSET_STAMPS}
  VERBATIM)
add_custom_target(tb_web_seed DEPENDS ${TB_WEB_SEED}.stamp)
# The assets are tb_assets' outputs: made by it alone, or two targets would race to make them.
add_dependencies(tb_web_seed tb_assets)

add_executable(tintabel3 src/platform/entry/main.cpp)
target_include_directories(tintabel3 PRIVATE src/platform)
target_link_libraries(tintabel3 PRIVATE tb_game tb_platform tb_resources)
target_compile_definitions(tintabel3 PRIVATE TB_VERSION="${PROJECT_VERSION}")
add_dependencies(tintabel3 tb_web_seed)
set_target_properties(tintabel3 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                                           SUFFIX ".js")
target_link_options(tintabel3 PRIVATE ${TB_WEB_FLAGS} -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=8
  -sGLOBAL_BASE=65536
  -sINITIAL_MEMORY=128MB -sEXIT_RUNTIME=1 -sENVIRONMENT=web,worker
  -sEXPORTED_FUNCTIONS=_main,_tbw_web_input,_tbw_web_audio_running -lidbfs.js --preload-file ${TB_WEB_SEED}@/seed)

# The page around it, and the art of the page shown when the program has ended.
foreach(f index.html page.js manifest.json audio-worklet.js)
  configure_file(${CMAKE_SOURCE_DIR}/resources/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/art.bmp
  COMMAND ${CMAKE_COMMAND} -E copy ${TB_GEN}/bitmaps/IntroScr.bmp ${CMAKE_BINARY_DIR}/art.bmp
  DEPENDS ${TB_ASSET_STAMPS}
  VERBATIM)
add_custom_target(tb_web_art ALL DEPENDS ${CMAKE_BINARY_DIR}/art.bmp)
add_dependencies(tb_web_art tb_assets)

# The icons of the installed page (the manifest's), from the program's icon art.
find_program(TB_RSVG_CONVERT rsvg-convert REQUIRED)
set(TB_WEB_ICONS)
foreach(n 192 512)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/icon-${n}.png
    COMMAND ${TB_RSVG_CONVERT} -w ${n} -h ${n} -o ${CMAKE_BINARY_DIR}/icon-${n}.png
            ${CMAKE_SOURCE_DIR}/resources/art/icon.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/art/icon.svg
    VERBATIM)
  list(APPEND TB_WEB_ICONS ${CMAKE_BINARY_DIR}/icon-${n}.png)
endforeach()
add_custom_target(tb_web_icons ALL DEPENDS ${TB_WEB_ICONS})

# The service worker, last: its list and version come from the finished folder.
add_custom_target(tb_web_sw ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/mkwebsw.py
          ${CMAKE_SOURCE_DIR}/resources/web/sw.js ${CMAKE_BINARY_DIR}
  VERBATIM)
add_dependencies(tb_web_sw tintabel3 tb_web_art tb_web_icons)

# The folder as one download, for hosting: tintabel3-web.zip (its files at the top).
find_program(TB_ZIP zip REQUIRED)
add_custom_target(tb_web_zip ALL
  COMMAND ${CMAKE_COMMAND} -E rm -f tintabel3-web.zip
  COMMAND ${TB_ZIP} -q -X -9 tintabel3-web.zip index.html page.js sw.js manifest.json
          tintabel3.js tintabel3.wasm tintabel3.worker.js tintabel3.data audio-worklet.js art.bmp
          icon-192.png
          icon-512.png
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)
add_dependencies(tb_web_zip tb_web_sw)
