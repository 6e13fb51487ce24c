# Strict warnings for our own code only; third-party sources keep their own flags.
function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>)
endfunction()

# Files that promise single-precision results bit for bit must not fuse multiply-adds.
function(exact_float_math target)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()
