# The tools' version, their installed layout and the packages built from it by CPack
# (included at the end of CMakeLists.txt, once every target exists):
#
#   native build -> Debian package of the Linux tools (cpack -G DEB):
#       /usr/bin/cvcon, /usr/bin/cvpack -> ../lib/corvane/cvpack,
#       /usr/lib/corvane/runtime/x86/CVRUN.EXE and runtime/x64/CVRUN.EXE (found by cvpack
#       beside itself), the reference and the examples under /usr/share/doc/corvane/.
#   win64 build  -> Windows installer (cpack -G NSIS, makensis; cmake/NSIS.template.in):
#       cvpack.exe, cvcon.exe, runtime\x86\CVRUN.EXE, runtime\x64\CVRUN.EXE, the reference,
#       the examples and the SDK, a Start-menu folder, an uninstaller and the .cvn file type.
#
# The two runtimes come from the win32 and win64 build trees (CORVANE_RUNTIME_X86/X64);
# scripts/package.sh builds everything and both packages.

foreach(_tool cvcon cvpack)
  if(TARGET ${_tool})
    target_compile_definitions(${_tool} PRIVATE CORVANE_VERSION="${PROJECT_VERSION}")
  endif()
endforeach()

# --version of the tools (run through Wine in the win64 build).
if(CORVANE_REGISTER_TESTS)
  foreach(_tool cvcon cvpack)
    if(TARGET ${_tool})
      add_test(NAME cli.${_tool}_version COMMAND ${_tool} --version)
      set_tests_properties(cli.${_tool}_version PROPERTIES TIMEOUT 30 LABELS cli
        PASS_REGULAR_EXPRESSION "^${_tool} ${PROJECT_VERSION}\r?\n$")
    endif()
  endforeach()
endif()

if(CORVANE_FUZZ OR NOT TARGET cvcon OR NOT TARGET cvpack)
  return()
endif()

set(CORVANE_RUNTIME_X86 ${CORVANE_ROOT}/build/win32/CVRUN.exe CACHE FILEPATH
  "The 32-bit runtime that the packages ship (from the win32 build)")
if(WIN32 AND TARGET cvrun AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_runtime_x64 $<TARGET_FILE:cvrun>)
else()
  set(CORVANE_RUNTIME_X64 ${CORVANE_ROOT}/build/win64/CVRUN.exe CACHE FILEPATH
    "The 64-bit runtime that the packages ship (from the win64 build)")
  set(_runtime_x64 ${CORVANE_RUNTIME_X64})
endif()

set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Corvane: pack scripts into Windows programs, run them on the console")
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@localhost>")
set(CPACK_PACKAGE_DIRECTORY ${CORVANE_ROOT}/build/packages)
set(CPACK_STRIP_FILES ON)

if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  # --- Debian package of the Linux tools --------------------------------------------------
  set(_lib lib/corvane)
  install(TARGETS cvcon RUNTIME DESTINATION bin)
  install(TARGETS cvpack RUNTIME DESTINATION ${_lib})
  # cvpack finds the runtimes beside its real path; the command is a relative link to it.
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
  file(CREATE_LINK ../${_lib}/cvpack ${PROJECT_BINARY_DIR}/package/cvpack SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/package/cvpack DESTINATION bin)
  install(FILES ${CORVANE_RUNTIME_X86} DESTINATION ${_lib}/runtime/x86 RENAME CVRUN.EXE)
  install(FILES ${_runtime_x64} DESTINATION ${_lib}/runtime/x64 RENAME CVRUN.EXE)
  install(FILES ${CORVANE_ROOT}/README.md DESTINATION share/doc/corvane)
  install(DIRECTORY ${CORVANE_ROOT}/docs/ DESTINATION share/doc/corvane/docs)
  install(DIRECTORY ${CORVANE_ROOT}/examples/ DESTINATION share/doc/corvane/examples)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "cvpack packs a plain-text Corvane script (.cvn) into a Windows program: the runtime\n(32-bit or 64-bit, both included) with the script attached. cvcon runs scripts on\nthe console.")
  include(CPack)
elseif(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  # --- Windows installer (64-bit tools; both runtimes) -------------------------------------
  install(TARGETS cvpack cvcon RUNTIME DESTINATION .)
  install(FILES ${CORVANE_RUNTIME_X86} DESTINATION runtime/x86 RENAME CVRUN.EXE)
  install(FILES ${_runtime_x64} DESTINATION runtime/x64 RENAME CVRUN.EXE)
  install(FILES ${CORVANE_ROOT}/cmake/windows/pack.cmd DESTINATION .)
  install(FILES ${CORVANE_ROOT}/README.md DESTINATION doc)
  install(DIRECTORY ${CORVANE_ROOT}/docs/ DESTINATION doc/docs)
  install(DIRECTORY ${CORVANE_ROOT}/examples/ DESTINATION examples)
  install(FILES ${CORVANE_ROOT}/sdk/README.md ${CORVANE_ROOT}/sdk/corvane_ext.h DESTINATION sdk)
  install(DIRECTORY ${CORVANE_ROOT}/sdk/sample/ DESTINATION sdk/sample)

  set(CPACK_GENERATOR NSIS)
  set(CPACK_PACKAGE_FILE_NAME corvane-${PROJECT_VERSION}-setup)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Corvane)
  # Our own installer script (cmake/NSIS.template.in) in place of CPack's.
  list(PREPEND CMAKE_MODULE_PATH ${CORVANE_ROOT}/cmake)
  include(CPack)
endif()
