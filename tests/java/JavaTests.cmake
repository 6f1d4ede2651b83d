# Wiring for the tests that run a Java VM: the jars they load, the JNI
# header, an output check for -Xcheck:jni reports, and the Java programs.
set(VOCALINO_JAVA_VM_TESTS JavaBridgeTest KpCCUtilityJavaTest KpCCUtilityJavaMissingTest
  KpCCAdTest KpCCAdMissingTest AppCommonAdTest AppSettingsExportsTest MainSceneJavaTest
  NativeExportsBeforeLaunchTest)
set(VOCALINO_JNI_REPORTS "WARNING in native method|FATAL ERROR in native method|WARNING: JNI")
foreach(t IN LISTS VOCALINO_JAVA_VM_TESTS)
  if(TARGET ${t})
    add_dependencies(${t} vocalino_recording_jar vocalino_recording_partial_jar)
    target_include_directories(${t} PRIVATE ${JNI_INCLUDE_DIRS})
    # These programs create their own Java VM.
    target_link_libraries(${t} PRIVATE ${JNI_LIBRARIES})
    set_property(TEST ${t} PROPERTY FAIL_REGULAR_EXPRESSION "${VOCALINO_JNI_REPORTS}")
    if(VOCALINO_SANITIZE)
      set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/jvm-lsan.supp:print_suppressions=0")
    endif()
  endif()
endforeach()

# Java programs. Sanitized builds put the sanitizer runtimes in front of the
# Java launcher so that libvocalino.so can be loaded into it.
set(vocalino_java_env "VOCALINO_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
if(VOCALINO_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
    OUTPUT_VARIABLE ubsan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  # LeakSanitizer cannot stop the Java launcher's threads to scan them; the
  # gtest programs above check the same code for leaks.
  list(APPEND vocalino_java_env "LD_PRELOAD=${asan_runtime}:${ubsan_runtime}"
    "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=1")
endif()

# The values the exported functions must hand to Java: the shipped settings.
set(settings_file ${PROJECT_SOURCE_DIR}/resources/app_publish/app_settings_json.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${settings_file})
file(READ ${settings_file} settings_json)
string(JSON expected_id ERROR_VARIABLE json_error GET "${settings_json}" stat_android)
string(JSON expected_channel ERROR_VARIABLE json_error GET "${settings_json}" stat_android_channel)

set(java_classpath "${PROJECT_BINARY_DIR}/vocalino.jar:${PROJECT_BINARY_DIR}/vocalino-check.jar")
add_test(NAME JavaNativeExports
  COMMAND ${CMAKE_COMMAND} -DJAVA=${Java_JAVA_EXECUTABLE}
    "-DARGS=-Xcheck:jni|-Dexpected.id=${expected_id}|-Dexpected.channel=${expected_channel}|-cp|${java_classpath}|vocalino.check.NativeExportsCheck|$<TARGET_FILE:vocalino_shared>"
    "-DEXPECT=Java_kp_KpCCUtility_KpCCUtility_getUmengId|AD, handleRequestCallback: 1|AD, handleRequestCallback: -1|AD, handleRequestCallback: 0|AD, handleRequestCallback: 7|native exports: all answers as expected"
    -P ${CMAKE_CURRENT_LIST_DIR}/RunJavaProgram.cmake)
set_tests_properties(JavaNativeExports PROPERTIES TIMEOUT 120 ENVIRONMENT "${vocalino_java_env}")

add_test(NAME JavaDesktopSide
  COMMAND ${Java_JAVA_EXECUTABLE} -Dexpected.version=${PROJECT_VERSION} -Dexpected.density=2.0
    -cp ${java_classpath} vocalino.check.DesktopSideCheck)
add_test(NAME JavaDesktopSideDensity
  COMMAND ${Java_JAVA_EXECUTABLE} -Dvocalino.density=1.5 -Dexpected.version=${PROJECT_VERSION}
    -Dexpected.density=1.5 -cp ${java_classpath} vocalino.check.DesktopSideCheck)
set_tests_properties(JavaDesktopSide JavaDesktopSideDensity PROPERTIES TIMEOUT 120)
