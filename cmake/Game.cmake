# The game: one folder per subsystem, all in one library that talks only to the platform.
include(${CMAKE_CURRENT_LIST_DIR}/WireCodec.cmake)

set(ROTORBRAWL_GAME_DIRS match drones projectiles input net remote frontend presentation)
set(game_sources)
foreach(dir IN LISTS ROTORBRAWL_GAME_DIRS)
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  list(APPEND game_sources ${dir_sources})
endforeach()
# The codec is its own library (above).
list(FILTER game_sources EXCLUDE REGEX "/src/net/wire/")
add_library(rotorbrawl_game STATIC ${game_sources})
target_include_directories(rotorbrawl_game PUBLIC "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(rotorbrawl_game PUBLIC rotorbrawl_platform rotorbrawl_wire)
rotorbrawl_warnings(rotorbrawl_game)
