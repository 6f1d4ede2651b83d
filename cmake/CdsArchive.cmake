# Writes the class-data archive the window's Java VM maps at start:
#   cmake -DJAVA=... -DJAR=... -DRUN_JAR=... -DOUT=... -P CdsArchive.cmake
# The JDK's own archive holds every class any program may want (about 12 MiB
# mapped and touched at start); this one holds only the JDK classes the
# window's VM loads, listed by a run that loads the Java side as the window
# does. The Java side's own classes stay out: they are read from the jar,
# wherever it lies, so the archive fits any jar of the same JDK.
foreach(var JAVA JAR RUN_JAR OUT)
  if(NOT ${var})
    message(FATAL_ERROR "CdsArchive.cmake: ${var} is not set")
  endif()
endforeach()
set(all "${OUT}.classes")
set(list "${OUT}.classlist")
file(REMOVE "${all}" "${list}" "${OUT}")
# The same collector and compiler settings as the window (EmbeddedJavaVm).
set(vm -XX:+UseSerialGC -Xint -XX:-UsePerfData)
execute_process(
  COMMAND "${JAVA}" -Xshare:off ${vm} "-XX:DumpLoadedClassList=${all}"
    "-Xbootclasspath/a:${RUN_JAR}:${JAR}" vocalino.cds.ClassListRun
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${all}")
  message(FATAL_ERROR "listing the Java side's classes failed (${status}): ${err}")
endif()
file(STRINGS "${all}" classes)
list(FILTER classes EXCLUDE REGEX "^(kp|vocalino)/")
list(JOIN classes "\n" text)
file(WRITE "${list}" "${text}\n")
execute_process(
  COMMAND "${JAVA}" -Xshare:dump ${vm} "-XX:SharedClassListFile=${list}"
    "-XX:SharedArchiveFile=${OUT}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${OUT}")
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "writing the class-data archive failed (${status}): ${out} ${err}")
endif()
file(REMOVE "${all}")
