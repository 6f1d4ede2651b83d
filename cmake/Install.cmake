# `cmake --install BUILD --prefix P` gives a program that runs from P:
# bin/vocalino holds the engine itself and opens the drawing module from
# lib/vocalino (beside libvocalino.so, the Java side's library), and finds
# share/vocalino/{resources,vocalino.jar} relative to itself.
# It loads only system libraries, so it has no run path, built or installed:
# every entry would be searched, and missed, for each of them.
set_target_properties(vocalino PROPERTIES INSTALL_RPATH "")
install(TARGETS vocalino RUNTIME DESTINATION bin)
install(TARGETS vocalino_shared LIBRARY DESTINATION lib/vocalino)
install(TARGETS vocalino_drawing LIBRARY DESTINATION lib/vocalino)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION share/vocalino/resources)
if(TARGET vocalino_jar)
  install(FILES ${CMAKE_BINARY_DIR}/vocalino.jar DESTINATION share/vocalino)
endif()
if(TARGET vocalino_jsa)
  install(FILES ${CMAKE_BINARY_DIR}/vocalino.jsa DESTINATION share/vocalino)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/desktop/data/org.vocalino.calculator.desktop
  DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/data/org.vocalino.calculator.metainfo.xml
  DESTINATION share/metainfo)
# The application icon in the hicolor theme, at each size it was drawn.
file(GLOB vp_icon_sizes LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/*)
foreach(dir IN LISTS vp_icon_sizes)
  if(IS_DIRECTORY ${dir})
    install(DIRECTORY ${dir} DESTINATION share/icons/hicolor)
  endif()
endforeach()
