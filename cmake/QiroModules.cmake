# Building blocks shared by every area of the code base.
#
#   qiro_add_module(<name> [QML_URI uri] [DIRS d...] [DEPS t...])
#     A static library (position independent) from every .cpp/.h below the
#     given directories (default: the current source directory). All modules
#     are linked whole into the shared library `app`.
#     With QML_URI (e.g. Qiro.Pos) the module is also a QML module: its
#     QML_ELEMENT classes and its *.qml views are registered under that URI,
#     found at qrc:/<uri as path>/<file name> whatever subfolder holds them
#     (views import their own module by URI).
#
#   qiro_add_feature_ui(<name> URI <uri> DIR <presentation dir>
#                       [EXCLUDE d...] [DEPS t...])
#     The screens of a feature: a QML module from every folder of DIR but the
#     excluded ones, or nothing while DIR holds no source yet.
#
#   qiro_add_test(<name> [NO_LEAK_CHECK] [DIRS d...] [DEPS t...])
#     A GoogleTest executable from every *_test.cpp / .cpp below DIRS
#     (default: the current directory), registered with CTest. Runs offscreen.
#     NO_LEAK_CHECK: built with the sanitizers, its tests check memory errors
#     but not leaks (for suites whose system libraries LeakSanitizer cannot
#     walk; say which and why where it is used).

# A dropped task (a forgotten co_await) is an error, not a warning.
set(QIRO_TEST_OPTIMIZATION "$<$<NOT:$<CONFIG:Debug>>:-Og>" CACHE STRING "Optimisation flags for test code")
set(QIRO_WARNINGS -Wall -Wextra -Wno-missing-field-initializers -Werror=unused-result)

function(qiro_add_module name)
  cmake_parse_arguments(M "" "QML_URI" "DIRS;DEPS" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(globs)
  foreach(d IN LISTS M_DIRS)
    list(APPEND globs "${d}/*.cpp" "${d}/*.h")
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
  if(M_QML_URI)
    # A module with QML types (QML_ELEMENT classes) and views (*.qml): a QML
    # module of its own, linked whole into `app`; nothing else may link it.
    set(qml_globs)
    foreach(d IN LISTS M_DIRS)
      list(APPEND qml_globs "${d}/*.qml")
    endforeach()
    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" ${qml_globs})
    # Every view is served at qrc:/<uri as path>/<file name>, whatever folder
    # below DIRS holds it (the route table names views that way).
    foreach(view IN LISTS qml_files)
      get_filename_component(view_name "${view}" NAME)
      set_source_files_properties("${view}" PROPERTIES QT_RESOURCE_ALIAS "${view_name}")
    endforeach()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/app")
    # The generated type registrations include each QML_ELEMENT header by its
    # bare name: every folder that holds headers is searched.
    set(header_dirs)
    foreach(src IN LISTS srcs)
      if(src MATCHES "\\.h$")
        get_filename_component(header_dir "${src}" DIRECTORY)
        list(APPEND header_dirs "${header_dir}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES header_dirs)
    if(header_dirs)
      target_include_directories(${name} PRIVATE ${header_dirs})
    endif()
    target_compile_options(${name} PRIVATE ${QIRO_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS} Qt6::Qml Qt6::Quick)
    string(REPLACE "." "/" uri_path "${M_QML_URI}")
    qt_add_qml_module(${name}
      URI ${M_QML_URI}
      VERSION 1.0
      RESOURCE_PREFIX /
      NO_PLUGIN
      OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/${uri_path}"
      QML_FILES ${qml_files})
    set_property(GLOBAL APPEND PROPERTY QIRO_QML_MODULES ${name})
    return()
  endif()
  # A feature's service registration (a *_service_registration.cpp that
  # nothing names) is an object library of its own, <name>_registration:
  # `app` and the tests
  # that start the shell link its objects directly, so it is never dropped
  # from an archive.
  set(service_srcs ${srcs})
  list(FILTER service_srcs INCLUDE REGEX "_service_registration\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "_service_registration\\.cpp$")
  # Compiled once as objects; the static library serves tests and tools,
  # the objects go straight into `app` so that nothing is dropped there.
  add_library(${name}_objects OBJECT ${srcs})
  target_include_directories(${name}_objects PUBLIC "${PROJECT_SOURCE_DIR}/app")
  target_compile_options(${name}_objects PRIVATE ${QIRO_WARNINGS})
  target_link_libraries(${name}_objects PUBLIC ${M_DEPS})
  add_library(${name} STATIC)
  target_link_libraries(${name} PUBLIC ${name}_objects)
  set_property(GLOBAL APPEND PROPERTY QIRO_MODULES ${name}_objects)
  if(service_srcs)
    add_library(${name}_registration OBJECT ${service_srcs})
    target_compile_options(${name}_registration PRIVATE ${QIRO_WARNINGS})
    target_link_libraries(${name}_registration PUBLIC ${name})
    set_property(GLOBAL APPEND PROPERTY QIRO_MODULES ${name}_registration)
  endif()
endfunction()

function(qiro_add_feature_ui name)
  cmake_parse_arguments(U "" "URI;DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS "${U_DIR}/*")
  set(dirs)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}" AND NOT entry IN_LIST U_EXCLUDE)
      list(APPEND dirs "${entry}")
    endif()
  endforeach()
  set(globs)
  foreach(d IN LISTS dirs)
    list(APPEND globs "${d}/*.cpp" "${d}/*.qml")
  endforeach()
  if(globs)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  endif()
  if(NOT sources)
    return()
  endif()
  qiro_add_module(${name} QML_URI ${U_URI} DIRS ${dirs} DEPS ${U_DEPS})
endfunction()

function(qiro_add_test name)
  cmake_parse_arguments(T "NO_LEAK_CHECK" "" "DIRS;DEPS" ${ARGN})
  if(NOT T_DIRS)
    set(T_DIRS "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(globs)
  foreach(d IN LISTS T_DIRS)
    list(APPEND globs "${d}/*.cpp" "${d}/*.h")
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
  add_executable(${name} ${srcs})
  # Test code is compiled for debugging rather than speed: it builds in about
  # half the time and the suites run in seconds either way.
  target_compile_options(${name} PRIVATE ${QIRO_WARNINGS} ${QIRO_TEST_OPTIMIZATION})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${T_DEPS} qiro_test_support GTest::gtest GTest::gmock)
  # Listing the tests starts the program: on a loaded machine, or built with
  # the sanitizers, that takes longer than CMake's default of 5 s.
  set(leaks)
  if(QIRO_SANITIZE AND T_NO_LEAK_CHECK)
    # A later option of the same name wins over the one scripts/test sets.
    set(leaks ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT ${QIRO_TEST_TIMEOUT}
               ${leaks})
endfunction()

include(GoogleTest)

#   qiro_add_bench(<name> [DIRS d...] [DEPS t...])
#     A Google Benchmark program from the .cpp files below DIRS (default: the
#     current directory). Run by hand or by scripts/bench, never by ctest.
function(qiro_add_bench name)
  cmake_parse_arguments(B "" "" "DIRS;DEPS" ${ARGN})
  if(NOT B_DIRS)
    set(B_DIRS "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(globs)
  foreach(d IN LISTS B_DIRS)
    list(APPEND globs "${d}/*.cpp" "${d}/*.h")
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${QIRO_WARNINGS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tools/bench/common")
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark Qt6::Gui)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
