# The wire codec: the game's network records, their binary stream and their JSON form. A
# library of its own, standing only on the engine's base modules, so that the wire tool and
# the fuzzing build take it without the rest of the game.
rotorbrawl_module(rotorbrawl_wire ${ROTORBRAWL_ROOT}/src/net/wire
                  DEPS rotorbrawl_platform_base rotorbrawl_platform_math rotorbrawl_platform_log rotorbrawl_platform_storage
                       rotorbrawl_platform_nrbf)
