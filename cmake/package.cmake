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

# Who answers for the packages: the .deb's Maintainer field, its copyright file and its
# changelog. Set it to the real person or list when publishing (-DCORVANE_PACKAGE_MAINTAINER=).
set(CORVANE_PACKAGE_MAINTAINER "Corvane developers <maintainers@corvane.example.org>"
  CACHE STRING "Maintainer of the packages, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "The Corvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "pack scripts into Windows programs, run them on the console")
set(CPACK_PACKAGE_CONTACT "${CORVANE_PACKAGE_MAINTAINER}")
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

  # What Debian asks of a package (lintian): the copyright file, the changelog and the man
  # pages (made by help2man from the tools' --help and --version), compressed with
  # gzip -9n, built by the target debian_docs. cvcon stays linked statically (see above),
  # which the override file declares.
  set(_doc ${PROJECT_BINARY_DIR}/package/doc)
  string(TIMESTAMP CORVANE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(${CORVANE_ROOT}/cmake/debian/copyright.in ${_doc}/copyright @ONLY)
  configure_file(${CORVANE_ROOT}/cmake/debian/changelog.in ${_doc}/changelog @ONLY)
  find_program(CORVANE_HELP2MAN help2man)
  set(_docs ${_doc}/changelog.gz)
  add_custom_command(OUTPUT ${_doc}/changelog.gz
    COMMAND gzip -9nkf changelog
    DEPENDS ${_doc}/changelog WORKING_DIRECTORY ${_doc} VERBATIM)
  set(_man_cvcon "run Corvane scripts on the console")
  set(_man_cvpack "pack Corvane scripts into Windows programs, read them back")
  foreach(_tool cvcon cvpack)
    if(CORVANE_HELP2MAN)
      add_custom_command(OUTPUT ${_doc}/${_tool}.1.gz
        COMMAND ${CORVANE_HELP2MAN} --no-info --name "${_man_${_tool}}" --output ${_tool}.1
          $<TARGET_FILE:${_tool}>
        COMMAND gzip -9nf ${_tool}.1
        DEPENDS ${_tool} WORKING_DIRECTORY ${_doc} VERBATIM)
      list(APPEND _docs ${_doc}/${_tool}.1.gz)
      install(FILES ${_doc}/${_tool}.1.gz DESTINATION share/man/man1)
    endif()
  endforeach()
  if(NOT CORVANE_HELP2MAN)
    message(STATUS "help2man not found: the Debian package gets no man pages (scripts/setup.sh)")
  endif()
  add_custom_target(debian_docs ALL DEPENDS ${_docs})
  install(FILES ${_doc}/copyright ${_doc}/changelog.gz DESTINATION share/doc/corvane)
  install(FILES ${CORVANE_ROOT}/cmake/debian/lintian-overrides
    DESTINATION share/lintian/overrides RENAME corvane)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "cvpack packs a plain-text Corvane script (.cvn) into a Windows program:\nthe runtime (32-bit or 64-bit, both included) with the script attached.\ncvcon runs scripts on the console.")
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
  # For the installer's version resource and checksum (CPACK_* reach the template).
  string(REGEX REPLACE "^([0-9]+)$" "\\1.0" _quad "${PROJECT_VERSION}")
  string(REGEX REPLACE "^([0-9]+\\.[0-9]+)$" "\\1.0" _quad "${_quad}")
  string(REGEX REPLACE "^([0-9]+\\.[0-9]+\\.[0-9]+)$" "\\1.0" _quad "${_quad}")
  set(CPACK_CORVANE_VERSION_QUAD ${_quad})
  set(CPACK_CORVANE_COPYRIGHT "Copyright (c) 2026 the Corvane developers")
  find_program(CORVANE_PACKAGE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(CORVANE_PACKAGE_PYTHON NAMES python3 REQUIRED)
  set(CPACK_CORVANE_PYTHON ${CORVANE_PACKAGE_PYTHON})
  set(CPACK_CORVANE_PE_CHECKSUM ${CORVANE_ROOT}/cmake/windows/pe_checksum.py)
  # Our own installer script (cmake/NSIS.template.in) in place of CPack's.
  list(PREPEND CMAKE_MODULE_PATH ${CORVANE_ROOT}/cmake)
  include(CPack)
endif()
