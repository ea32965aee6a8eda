# The engine's dependencies and its code as one static library, shared by the
# main build and the fuzz build (which compiles the same sources again with
# its own sanitizer flags). Each layer's directory holds its files by name.
find_package(SDL REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(OpenAL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
find_path(SOIL_INCLUDE_DIR SOIL/SOIL.h REQUIRED)
find_library(SOIL_LIBRARY NAMES SOIL soil REQUIRED)
# PNG and JPEG images are decoded here; SOIL makes the textures.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

function(mervala_engine_library name root)
  file(GLOB sources CONFIGURE_DEPENDS
    ${root}/platform/*.cpp ${root}/scene/*.cpp ${root}/story/*.cpp ${root}/story/commands/*.cpp
    ${root}/shell/*.cpp)
  list(REMOVE_ITEM sources ${root}/shell/main.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC
    ${root} ${SDL_INCLUDE_DIR} ${SOIL_INCLUDE_DIR} ${OPENAL_INCLUDE_DIR})
  target_link_libraries(${name} PUBLIC
    ${SOIL_LIBRARY} PNG::PNG JPEG::JPEG OpenGL::GL ${SDL_LIBRARY} ${OPENAL_LIBRARY} PkgConfig::SNDFILE m)
endfunction()
