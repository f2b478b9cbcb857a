# The extension SDK's sample library and the test libraries of EXTERNAL (included from
# CMakeLists.txt for the Windows presets, so CI builds them for both architectures).
#
# Extension libraries are linked statically (-static): a library must not need the
# compiler's runtime DLLs beside it.

function(corvane_extension target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "")  # sample.dll, not libsample.dll
  target_include_directories(${target} PRIVATE ${CORVANE_ROOT}/sdk)
  target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
  target_link_options(${target} PRIVATE -static)
endfunction()

# The sample of sdk/README.md.
corvane_extension(sample ${CORVANE_ROOT}/sdk/sample/sample.c)
target_link_libraries(sample PRIVATE user32)

# tests/extensions: the libraries that the EXTERNAL scenarios load.
corvane_extension(cvtestext ${CORVANE_ROOT}/tests/extensions/testext.cpp)
corvane_extension(cvnoinit ${CORVANE_ROOT}/tests/extensions/noinit.c)
