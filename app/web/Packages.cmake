# The libraries of the browser build. SDL2, SDL2_ttf (freetype), libpng
# (zlib), libjpeg and the Vorbis decoder come from the prefix that scripts/setup-web
# builds them into from Debian's sources (CMAKE_PREFIX_PATH); nlohmann-json
# and SimpleIni, header-only, from the host's Debian packages, through links
# in the build folder (the host's /usr/include as a whole would bring the
# host's C library with it). The native build (HOG_NATIVE_BUILD) has made
# the assets and the header of the sprite names.
set(HOG_NATIVE_BUILD "" CACHE PATH "The native build whose assets and sprite names the browser build takes")
if(NOT EXISTS "${HOG_NATIVE_BUILD}/assets/rooms/order.json")
  message(FATAL_ERROR "HOG_NATIVE_BUILD must name a native build with its assets (scripts/setup-web sets it)")
endif()
set(HOG_WEB_ASSETS "${HOG_NATIVE_BUILD}/assets")

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(Ogg CONFIG REQUIRED)
find_package(Vorbis CONFIG REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

find_path(HOST_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(HOST_SIMPLEINI SimpleIni.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(host_headers ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_headers})
file(CREATE_LINK ${HOST_NLOHMANN_JSON}/nlohmann ${host_headers}/nlohmann SYMBOLIC)
file(CREATE_LINK ${HOST_SIMPLEINI}/SimpleIni.h ${host_headers}/SimpleIni.h SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_headers})
add_library(host_headers INTERFACE IMPORTED)
target_include_directories(host_headers SYSTEM INTERFACE ${host_headers})

# The generated headers of the sprite and asset names, from the native build.
set(asset_names ${CMAKE_BINARY_DIR}/generated/SpriteNames.h ${CMAKE_BINARY_DIR}/generated/AssetNames.h)
add_custom_command(
  OUTPUT ${asset_names}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HOG_NATIVE_BUILD}/generated/SpriteNames.h
          ${HOG_NATIVE_BUILD}/generated/AssetNames.h ${CMAKE_BINARY_DIR}/generated
  DEPENDS ${HOG_NATIVE_BUILD}/generated/SpriteNames.h ${HOG_NATIVE_BUILD}/generated/AssetNames.h
          ${HOG_WEB_ASSETS}/.generated)
add_custom_target(assets DEPENDS ${asset_names})

# What the picture decoders and the SDL pieces of both platforms link.
set(HOG_PICTURE_LIBRARIES PNG::PNG JPEG::JPEG)
set(HOG_SDL_LIBRARIES SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static Vorbis::vorbisfile host_headers)
