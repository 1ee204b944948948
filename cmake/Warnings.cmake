# Every target of ours compiles warning-free with these; third-party headers come in as SYSTEM.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ROTORBRAWL_SHADOW_WARNING -Wshadow=local)
else()
  set(ROTORBRAWL_SHADOW_WARNING -Wshadow)
endif()
function(rotorbrawl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic ${ROTORBRAWL_SHADOW_WARNING} -Wnon-virtual-dtor)
endfunction()
