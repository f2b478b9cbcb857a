# Tests of the programs cvpack writes (included from CMakeLists.txt): signed compiled
# scripts (osslsigncode with a test certificate), and the icon and version resources that
# cvpack build puts into a runtime.  They need the mingw-w64 compilers, openssl and
# osslsigncode (scripts/setup.sh installs them).
if(CORVANE_REGISTER_TESTS AND TARGET cvpack AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME cvpack.signed
    COMMAND ${CORVANE_ROOT}/tests/cvpack/cvpack_signed.sh $<TARGET_FILE:cvpack>)
  set_tests_properties(cvpack.signed PROPERTIES TIMEOUT 120 LABELS cli)
endif()
if(CORVANE_REGISTER_TESTS AND TARGET cvpack AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME cvpack.resources
    COMMAND ${CORVANE_ROOT}/tests/cvpack/cvpack_resources.sh $<TARGET_FILE:cvpack>)
  set_tests_properties(cvpack.resources PROPERTIES TIMEOUT 120 LABELS cli)
endif()

# The runtime's own resources, read by an independent reader (Python, not under Wine): the
# version resource carries the project version, the manifest declares DPI awareness, the
# supported Windows versions and common controls 6.
if(WIN32 AND CORVANE_REGISTER_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(CORVANE_PYTHON3_PROGRAMS NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  add_test(NAME runtime.resources
    COMMAND ${CORVANE_PYTHON3_PROGRAMS} ${CORVANE_ROOT}/tests/cvpack/pe_resources.py runtime
      $<TARGET_FILE:cvrun> ${PROJECT_VERSION})
  set_tests_properties(runtime.resources PROPERTIES TIMEOUT 30 LABELS unit)
endif()
