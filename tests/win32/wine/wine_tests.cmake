# Test programs of the Windows host, run under Wine by run_wine_tests.sh.
# Included by runner/win32/CMakeLists.txt (the cross build), not by the
# Linux build.
set(_wine_tests "${CMAKE_CURRENT_LIST_DIR}")
foreach(test IN ITEMS win32_window_test host_run_test)
  add_executable(${test} "${_wine_tests}/${test}.cpp" "${_wine_tests}/check.h")
  target_include_directories(${test} PRIVATE "${_wine_tests}")
  target_link_libraries(${test} PRIVATE qiro_win32_host)
  target_link_options(${test} PRIVATE -municode)
  target_compile_options(${test} PRIVATE ${QIRO_WIN32_WARNINGS})
  set_target_properties(${test} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QIRO_WIN32_TESTS}")
endforeach()
# The window tests load the engine library from their own folder, and start
# the stand-in engine with the data folder beside them.
file(WRITE "${QIRO_WIN32_TESTS}/data/app.so" "stand-in application library\n")
add_custom_command(TARGET win32_window_test POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:qiro_engine> "${QIRO_WIN32_TESTS}/")
target_link_libraries(host_run_test PRIVATE version)
# A host that logs nothing, against which host_run_test is run to see that it
# reports instead of stopping.
add_executable(silent_host WIN32 "${_wine_tests}/silent_host.cpp")
target_link_options(silent_host PRIVATE -municode)
set_target_properties(silent_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QIRO_WIN32_TESTS}")
add_dependencies(host_run_test qiro_app)
