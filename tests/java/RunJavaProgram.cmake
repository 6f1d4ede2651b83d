# Runs a Java program and checks its whole output:
#   cmake -DJAVA=java -DARGS="arg|arg|..." -DEXPECT="text|text|..." -P RunJavaProgram.cmake
# Fails on a non-zero exit, on any -Xcheck:jni report, and when an expected
# text is missing ("|" separates the items, which contain no "|").
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" expected "${EXPECT}")
execute_process(COMMAND ${JAVA} ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Java program ended with status ${status}")
endif()
if("${out}${err}" MATCHES "WARNING in native method|FATAL ERROR in native method|WARNING: JNI")
  message(FATAL_ERROR "the JNI check reported a misuse")
endif()
foreach(text IN LISTS expected)
  string(FIND "${out}${err}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the output: ${text}")
  endif()
endforeach()
