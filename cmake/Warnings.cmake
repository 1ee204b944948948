# Every target of ours compiles warning-free with these; third-party headers come in as SYSTEM.
function(rotorbrawl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
endfunction()
