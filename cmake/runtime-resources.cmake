# The runtime's version resource and application manifest (included from CMakeLists.txt
# where the runtime's resources are set up): both come from the project version, written
# beside the generated icon where cvrun.rc finds them.
set(CORVANE_VERSION_PATCH ${PROJECT_VERSION_PATCH})
if(CORVANE_VERSION_PATCH STREQUAL "")
  set(CORVANE_VERSION_PATCH 0)
endif()
set(CORVANE_VERSION_QUAD
  "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${CORVANE_VERSION_PATCH}.0")
configure_file(${CORVANE_ROOT}/res/cvrun_version.h.in ${CORVANE_RES_OUT}/cvrun_version.h @ONLY)
configure_file(${CORVANE_ROOT}/res/cvrun.manifest.in ${CORVANE_RES_OUT}/cvrun.manifest @ONLY)
list(APPEND CORVANE_RES_FILES ${CORVANE_RES_OUT}/cvrun_version.h ${CORVANE_RES_OUT}/cvrun.manifest)
