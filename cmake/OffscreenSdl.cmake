# SDL2 without displays and sound, for a host that draws only into memory
# (screenshot). Debian's libSDL2 stands on some fifty libraries (X11,
# Wayland, PulseAudio, ALSA, D-Bus, ...) whose loading is most of what
# opening the drawing module costs; a screenshot uses none of them. So the
# same SDL2 (the source of the version installed, from Debian's source
# package) is built with the software renderer and nothing to show or play
# on, and put beside the drawing module as offscreen/libSDL2-2.0.so.0. The
# program opens it before the module when it only draws offscreen
# (engine/backends/ondemand/DrawingModule), and the module, SDL2_image and
# SDL2_ttf then bind to it. Without it (no network when configuring, the
# option off) screenshots use the system's SDL2, drawing the same pixels.
option(VOCALINO_OFFSCREEN_SDL
  "Build SDL2 without displays and sound from Debian's source package, for screenshots" ON)

set(VOCALINO_OFFSCREEN_SDL_LIBRARY "")
if(VOCALINO_OFFSCREEN_SDL AND NOT (VOCALINO_SANITIZE OR VOCALINO_TSAN OR VOCALINO_FUZZ))
  execute_process(COMMAND dpkg-query -W -f=\${source:Version} libsdl2-2.0-0
    OUTPUT_VARIABLE vp_sdl2_version RESULT_VARIABLE vp_sdl2_found ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(vp_sdl2_source "")
  if(vp_sdl2_found EQUAL 0 AND vp_sdl2_version)
    execute_process(
      COMMAND ${PROJECT_SOURCE_DIR}/tools/debian-source.sh ${CMAKE_BINARY_DIR}/deps libsdl2
        ${vp_sdl2_version}
      OUTPUT_VARIABLE vp_sdl2_source RESULT_VARIABLE vp_sdl2_fetched
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT vp_sdl2_fetched EQUAL 0)
      set(vp_sdl2_source "")
    endif()
  endif()
  if(vp_sdl2_source AND EXISTS ${vp_sdl2_source}/CMakeLists.txt)
    include(ExternalProject)
    set(VOCALINO_OFFSCREEN_SDL_LIBRARY ${CMAKE_BINARY_DIR}/offscreen/libSDL2-2.0.so.0)
    # What the screens draw with: surfaces, blits and the software renderer.
    # Every subsystem that talks to a device is left out; its functions are
    # still there and report that it is not available.
    set(vp_sdl2_off)
    foreach(part AUDIO JOYSTICK HAPTIC HIDAPI SENSOR POWER X11 WAYLAND KMSDRM OPENGL OPENGLES
        VULKAN DBUS IBUS LIBUDEV RPI DIRECTFB LIBSAMPLERATE PIPEWIRE PULSEAUDIO ALSA JACK SNDIO
        ESD ARTS NAS OSS FUSIONSOUND DISKAUDIO DUMMYAUDIO TEST STATIC)
      list(APPEND vp_sdl2_off -DSDL_${part}=OFF)
    endforeach()
    ExternalProject_Add(offscreen_sdl2
      SOURCE_DIR ${vp_sdl2_source}
      BINARY_DIR ${CMAKE_BINARY_DIR}/deps/build/libsdl2
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=None -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
        # Debian's own flags for its SDL2, without the debug information.
        "-DCMAKE_C_FLAGS=-O2 -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2"
        "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,-z,relro -Wl,-z,now"
        -DSDL_SHARED=ON -DSDL_VIDEO=ON -DSDL_RENDER=ON -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON
        ${vp_sdl2_off}
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target SDL2
      INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libSDL2-2.0.so.0
        ${VOCALINO_OFFSCREEN_SDL_LIBRARY}
      BUILD_BYPRODUCTS ${VOCALINO_OFFSCREEN_SDL_LIBRARY}
      LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
    add_dependencies(vocalino offscreen_sdl2)
    install(FILES ${VOCALINO_OFFSCREEN_SDL_LIBRARY} DESTINATION lib/vocalino/offscreen)
    message(STATUS "Screenshots draw with SDL2 ${vp_sdl2_version} built without displays and sound")
  else()
    message(STATUS "Screenshots draw with the system's SDL2 (Debian's source of libsdl2 "
      "${vp_sdl2_version} could not be fetched)")
  endif()
endif()
